#pragma once

// Forward declarations of the document layer, for headers that only name them.

class CRecordClass;
class CRecordRoot;
class CUndoFind;
class CUndoQ;
class CUndoReader;
class CUndoRing;
class CUndoService;
class CUndoStrm;
class CUndoWriter;
struct CRecord;
struct CRecordChange;
struct CRecordField;
