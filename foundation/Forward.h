#pragma once

// Forward declarations of the foundation classes, for headers that only name them.

class LAliasResult;
class LAppEncText;
class LAppPrefs;
class LArray;
class LArray4;
class LBitReader;
class LBufForkStream;
class LBufStream;
class LByteBuf;
class LByteStream;
class LCFDictPrefs;
class LCharReader;
class LCharSink;
class LChunkReader;
class LDirEnum;
class LFileItem;
class LFileResult;
class LFdWatch;
class LFdWatcher;
class LForkStream;
class LKeyedObservers;
class LListenerIter;
class LListenerList;
class LLzssHistory;
class LLzssReader;
class LMemReadStream;
class LNamedPath;
class LObjPool;
class LPngChunkReader;
class LPoolItem;
class LPrefDict;
class LPropNode;
class LRef;
class LRefArray;
class LRefCounted;
class LRefObj;
class LSharedEntry;
class LStr;
class LStrArray;
class LStrBuilder;
class LStrRep;
class LStrSpan;
class LTempFile;
class LTextSink;
class LTimedTempFile;
class LTreeControl;
class LTreeForm;
class LTreeIter;
class LTypeCountMap;
class LURLParts;
class LUtf16Text;
class LUtf8TextStream;
class LzssWindow;
class SSLink;
class SSList;

struct LBundleVersion;
struct LJoinResult;
struct LListener;
struct LPosixPath;

template <class T>
class LArrayOf;
template <class T>
class LMallocArray;
template <class T>
class LRefOf;
template <class T>
class SSListOf;
