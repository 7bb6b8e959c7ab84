/*
 * Introduces type names without their definitions, so that a header can declare pointers,
 * references and function signatures with them and need not include the defining headers. Code
 * that creates an object, reads a member or derives from a type still needs the full definition.
 */
#pragma once

// Forward declarations of the foundation classes, for headers that only name them.

class LAliasResult;
class LAppEncText;
class LAppPrefs;
class LArray;
class LArray4;
class LBase64Encoder;
class LBitReader;
class LBufForkStream;
class LBufStream;
class LByteBuf;
class LByteStream;
class LCFDictPrefs;
class LCharReader;
class LCharSink;
class LChunkReader;
class LCond;
class LDirEnum;
class LEventFlag;
class LFdWatch;
class LFdWatcher;
class LFileItem;
class LFileResult;
class LFileTypeTable;
class LForkStream;
class LKeyedObservers;
class LListenerIter;
class LListenerList;
class LLzssHistory;
class LLzssReader;
class LMemReadStream;
class LMutex;
class LMutexLocker;
class LNamedPath;
class LObjPool;
class LPngChunkReader;
class LPoolItem;
class LPoolWorker;
class LPrefDict;
class LPropNode;
class LRandom;
class LRef;
class LRefArray;
class LRefCounted;
class LRefObj;
class LSha256;
class LSharedEntry;
class LStr;
class LStrArray;
class LStrBuilder;
class LStrRep;
class LStrSpan;
class LTempFile;
class LTextSink;
class LThread;
class LThreadHandle;
class LTimedTempFile;
class LTreeControl;
class LTreeForm;
class LTreeIter;
class LTypeCountMap;
class LURLParts;
class LUtf16Text;
class LUtf8TextStream;
class LWorkerPool;
class LzssWindow;
class SSLink;
class SSList;

// LGregorianDate is defined with struct, and the keyword here agrees; mixing class and struct is
// legal, but some compilers warn about it.
struct LBundleVersion;
struct LFileTypeEntry;
struct LGregorianDate;
struct LJoinResult;
struct LListener;
struct LPosixPath;
struct LSysEnv;

// The parameter list has to match the definition, one type for LArrayOf.
template <class T>
class LArrayOf;
template <class T>
class LMallocArray;
template <class T>
class LRefOf;
template <class T>
class SSListOf;
