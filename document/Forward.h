/*
 * Introduces document types as incomplete types, enough for pointers, references and function
 * signatures; code that reads a member, takes a size or derives from one needs the defining
 * header.
 */
#pragma once

// Forward declarations of the document layer, for headers that only name them.

class CFnugListeners;
class CJackHub;
class CProgSwitchConfig;
class CRecordBufReader;
class CRecordBufWriter;
class CRecordClass;
class CRecordClipWriter;
class CRecordReader;
class CRecordRoot;
class CSwGrpExclusive;
class CUndoCompositeStep;
class CUndoFind;
class CUndoGroup;
class CUndoQ;
class CUndoReader;
class CUndoRing;
class CUndoService;
class CUndoStrm;
class CUndoWriter;
class LChunkWriter;

// Keep struct and class as in the definitions, since some compilers encode the keyword in mangled
// names.
struct CParamChange;
struct CPartPortNames;
struct CPartPos;
struct CPrefRect;
struct CProgSwitch;
struct CProgSwitchSettings;
struct CRecord;
struct CRecordChange;
struct CRecordField;
struct CRecordSource;
struct CUndoRecordInfo;
struct IoAssign;
struct PartParamDefault;
struct PartTypeDefaults;
struct PartTypeDesc;
