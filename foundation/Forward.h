#pragma once

// Forward declarations of the foundation classes, for headers that only name them.

class LArray;
class LArray4;
class LByteBuf;
class LCharSink;
class LObjPool;
class LPoolItem;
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
class LTextSink;
class LTreeControl;
class LTreeForm;
class LTreeIter;
class LTypeCountMap;
class SSLink;
class SSList;

template <class T>
class LArrayOf;
template <class T>
class LMallocArray;
template <class T>
class LRefOf;
template <class T>
class SSListOf;
