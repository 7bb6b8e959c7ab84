#pragma once

// Forward declarations of the document layer, for headers that only name them.

class CRecordClass;
class CRecordRoot;
class CUndoFind;
class CUndoReader;
class CUndoService;
class CUndoWriter;
struct CRecord;
struct CRecordChange;
struct CRecordField;
