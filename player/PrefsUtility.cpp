/*
 * Converts lists of 32-bit integer pairs to and from the .NET binary serialization of a dictionary
 * whose values are an enumeration, and carries those bytes as Base64 text. Encoding emits the
 * records in one fixed sequence through Writer. Decoding turns the text into bytes, lets Reader
 * parse the stream into a table of objects by id, and only then follows references from the root,
 * because a reference may precede the object it names. A failure stops the work and comes back as
 * false or an empty optional, with the first message kept.
 */
#include "player/PrefsUtility.h"

#include <cstring>
#include <map>
#include <memory>

#include "platform/core/Logger.h"
#include "platform/store/PreferenceStore.h"

namespace miru {
namespace {

// Record types of [MS-NRBF] 2.1.2.1.
enum Record : uint8_t {
    // These values are the bytes found in the stream, so they cannot be renumbered.
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// Member and element types (BinaryTypeEnumeration).
enum BinaryType : uint8_t { Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4,
                            // PrimitiveArray must stay the largest value: the reader rejects a
                            // type byte above it before casting to this enum.
                            ObjectArray = 5, StringArray = 6, PrimitiveArray = 7 };

// PrimitiveTypeEnumeration.
enum PrimitiveType : uint8_t { Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8,
                               Int64 = 9, SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14,
                               // PString cannot be called String, because these unscoped enums
                               // share one namespace and BinaryType already has that name.
                               UInt32 = 15, UInt64 = 16, Null = 17, PString = 18 };

// Becomes part of the type names that EncodeDictionary writes, so changing it changes the encoded
// bytes. Decoding does not compare it.
constexpr const char* kCoreLibrary = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// --------------------------------------------------------------- writing

class Writer {
public:
    std::vector<uint8_t> bytes;

    void u8(uint8_t v) { bytes.push_back(v); }
    // Writes the low byte first, whatever the host's byte order: 258 becomes 02 01 00 00 and -1
    // becomes FF FF FF FF.
    void i32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void str(std::string_view s) {
        // The length in 7-bit groups, low group first.
        uint32_t n = static_cast<uint32_t>(s.size());
        // The body runs at least once, so an empty string still writes a zero length byte. A
        // length of 300 is written as AC 02.
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            bytes.push_back(n ? (b | 0x80) : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// Dictionary serializations grow by .NET's MemoryStream rule (256 bytes,
// then doubling), and the whole buffer is what gets encoded.
size_t workingBufferSize(size_t used) {
    // 256 bytes or fewer give 256, and 257 gives 512.
    size_t capacity = 256;
    while (capacity < used) capacity *= 2;
    return capacity;
}

// The bucket count .NET would give a dictionary of `count` entries: a prime of at least 3.
int32_t hashSize(size_t count) {
    // Trial division up to the square root; it is called only with 3 or more.
    auto prime = [](size_t n) {
        for (size_t d = 2; d * d <= n; ++d)
            if (n % d == 0) return false;
        return true;
    };
    // Counts up to the next prime: 4 gives 5, and 8 gives 11. EncodeDictionary writes 0 itself for
    // an empty dictionary.
    size_t n = count < 3 ? 3 : count;
    while (!prime(n)) ++n;
    return static_cast<int32_t>(n);
}

// --------------------------------------------------------------- reading

// One decoded value: a primitive, a null, or a reference to an object by id.
struct Value {
    // Tells which field below holds the value. A Ref is only an id at this stage and may name an
    // object that has not been read yet.
    enum class Kind { Null, Integer, Real, Text, Ref } kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;
    std::string text;
    int32_t ref = 0;
};

// With both flags false this is a class instance, whose memberNames and values have equal length
// and match by index. Arrays and strings have no member names, so member finds nothing in them.
struct Node {
    bool isArray = false;
    bool isString = false;
    std::string typeName;
    std::vector<std::string> memberNames;
    std::vector<Value> values;  // members in order, or the array's elements
    std::string text;           // a string object's value
};

// The default Object means that a value is read as a full record. The primitive field counts only
// for Primitive and PrimitiveArray.
struct MemberInfo {
    BinaryType type = Object;
    uint8_t primitive = 0;
};

// The layout of a class, shared by its instances: later records name the id of the object that
// first carried it. Once typed is set, members matches memberNames by index.
struct ClassMeta {
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<MemberInfo> members;  // empty when the record carried no types
    bool typed = false;
};

// Parses one stream in a single forward pass. It keeps a reference to the bytes, so the vector
// must outlive it; call run first, and use rootId and object only after it has succeeded.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : bytes_(b) {}

    bool run(std::string& error);
    int32_t rootId() const { return rootId_; }
    // The pointer leads into the reader's own map and is valid only as long as the reader is.
    const Node* object(int32_t id) const {
        auto it = objects_.find(id);
        return it == objects_.end() ? nullptr : &it->second;
    }

private:
    // The depth bounds recursion, and the count bounds what a few bytes can make the reader
    // allocate.
    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxCount = 1u << 20;

    // Keeps the first message, with the position reading had reached by then. The result is false
    // so that a caller can write return fail(...).
    bool fail(std::string why) {
        if (error_.empty()) error_ = std::move(why) + " at byte " + std::to_string(pos_);
        return false;
    }
    // Cannot wrap around, because pos_ advances only after a check that enough bytes remain.
    size_t left() const { return bytes_.size() - pos_; }
    bool u8(uint8_t& v) {
        if (left() < 1) return fail("the data ends early");
        v = bytes_[pos_++];
        return true;
    }
    // Assembles n bytes, low byte first, into an unsigned value; n may be at most 8. The callers
    // apply the sign.
    bool raw(size_t n, uint64_t& v) {
        if (left() < n) return fail("the data ends early");
        v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += n;
        return true;
    }
    bool i32(int32_t& v) {
        uint64_t u;
        if (!raw(4, u)) return false;
        v = static_cast<int32_t>(static_cast<uint32_t>(u));
        return true;
    }
    bool count(int32_t& v) {
        if (!i32(v)) return false;
        // The sign is tested first, since a negative number would turn into a huge size_t in the
        // cast.
        if (v < 0 || static_cast<size_t>(v) > kMaxCount) return fail("a count of " + std::to_string(v) + " is out of range");
        return true;
    }
    bool str(std::string& s) {
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b;
            if (!u8(b)) return false;
            // The fifth byte can supply only bits 28 to 31. Anything in its upper half would
            // overflow 32 bits or announce a sixth byte, so this also ends the loop.
            if (shift == 28 && (b & 0xF0)) return fail("a string length is too long");
            n |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (n > left()) return fail("a string runs past the end");
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }

    bool primitive(uint8_t type, Value& v);
    bool memberTypes(ClassMeta& meta);
    bool classRecord(uint8_t record, int depth, Value& out);
    bool arrayRecord(uint8_t record, int depth, Value& out);
    bool elements(Node& array, int32_t length, const MemberInfo& type, int depth);
    /// One record where a value is expected; `nulls` is set for the null-run records.
    bool valueRecord(int depth, Value& out, int32_t* nulls = nullptr);
    bool store(int32_t id, Node obj, Value& out) {
        // An object is stored once its contents are complete, so nested objects enter the table
        // before the one that holds them. An id may be used only once.
        if (!objects_.emplace(id, std::move(obj)).second) return fail("object " + std::to_string(id) + " appears twice");
        out.kind = Value::Kind::Ref;
        out.ref = id;
        return true;
    }

    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
    std::string error_;
    int32_t rootId_ = 0;
    std::map<int32_t, Node> objects_;
    std::map<int32_t, std::shared_ptr<ClassMeta>> metas_;
};

bool Reader::primitive(uint8_t type, Value& v) {
    uint64_t u = 0;
    switch (type) {
    case Boolean: case Byte: case SByte:
        if (!raw(1, u)) return false;
        v.kind = Value::Kind::Integer;
        // The narrow cast restores the sign: byte FF is -1 as SByte and 255 as Byte.
        v.integer = type == SByte ? static_cast<int8_t>(u) : static_cast<int64_t>(u);
        return true;
    case Int16: case UInt16:
        if (!raw(2, u)) return false;
        v.kind = Value::Kind::Integer;
        v.integer = type == Int16 ? static_cast<int16_t>(u) : static_cast<int64_t>(u);
        return true;
    case Int32: case UInt32:
        if (!raw(4, u)) return false;
        v.kind = Value::Kind::Integer;
        v.integer = type == Int32 ? static_cast<int32_t>(u) : static_cast<int64_t>(u);
        return true;
    // Times and dates stay raw 64-bit numbers; nothing is converted.
    case Int64: case UInt64: case TimeSpan: case DateTime:
        if (!raw(8, u)) return false;
        v.kind = Value::Kind::Integer;
        v.integer = static_cast<int64_t>(u);
        return true;
    case Single: {
        if (!raw(4, u)) return false;
        uint32_t bits = static_cast<uint32_t>(u);
        float f;
        // Copies the bit pattern; a cast would convert the number instead.
        std::memcpy(&f, &bits, sizeof f);
        v.kind = Value::Kind::Real;
        v.real = f;
        return true;
    }
    case Double: {
        if (!raw(8, u)) return false;
        double d;
        std::memcpy(&d, &u, sizeof d);
        v.kind = Value::Kind::Real;
        v.real = d;
        return true;
    }
    case Char: {
        // One UTF-8 sequence.
        uint8_t lead;
        if (!u8(lead)) return false;
        // The number of bytes after the lead byte, with 4 marking an invalid lead. C3 shifted
        // right by 5 is 6, so one more byte follows.
        size_t more = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 4;
        if (more == 4) return fail("a char is not UTF-8");
        if (left() < more) return fail("the data ends early");
        v.kind = Value::Kind::Text;
        v.text.assign(1, static_cast<char>(lead));
        v.text.append(reinterpret_cast<const char*>(bytes_.data() + pos_), more);
        pos_ += more;
        return true;
    }
    // A Decimal is held as length-prefixed text, so it is kept as Text and wholeNumber will not
    // accept it.
    case Decimal: case PString:
        v.kind = Value::Kind::Text;
        return str(v.text);
    case Null:
        v.kind = Value::Kind::Null;
        return true;
    default:
        return fail("unknown primitive type " + std::to_string(type));
    }
}

bool Reader::memberTypes(ClassMeta& meta) {
    const size_t n = meta.memberNames.size();
    meta.members.resize(n);
    meta.typed = true;
    for (size_t i = 0; i < n; ++i) {
        uint8_t t;
        if (!u8(t)) return false;
        if (t > PrimitiveArray) return fail("unknown member type " + std::to_string(t));
        meta.members[i].type = static_cast<BinaryType>(t);
    }
    // Needs its own loop because the stream lists the type bytes of all members first and the
    // extra details after them. Names and library ids are read only to move past them.
    for (size_t i = 0; i < n; ++i) {
        std::string ignored;
        int32_t library;
        switch (meta.members[i].type) {
        case Primitive: case PrimitiveArray:
            if (!u8(meta.members[i].primitive)) return false;
            break;
        case SystemClass:
            if (!str(ignored)) return false;
            break;
        case Class:
            if (!str(ignored) || !i32(library)) return false;
            break;
        default:
            break;
        }
    }
    return true;
}

bool Reader::classRecord(uint8_t record, int depth, Value& out) {
    int32_t id;
    if (!i32(id)) return false;
    std::shared_ptr<ClassMeta> meta;
    // This record has no layout of its own and borrows one registered earlier. Its own id is not
    // registered as a layout, so later records must name the original id.
    if (record == ClassWithId) {
        int32_t metaId;
        if (!i32(metaId)) return false;
        auto it = metas_.find(metaId);
        if (it == metas_.end()) return fail("object " + std::to_string(id) + " refers to unknown metadata");
        meta = it->second;
    } else {
        meta = std::make_shared<ClassMeta>();
        int32_t n;
        if (!str(meta->name) || !count(n)) return false;
        // Each member name takes at least its length byte, so a larger count cannot be genuine.
        // The test comes before the resize to avoid a pointless allocation.
        if (static_cast<size_t>(n) > left()) return fail("a class claims more members than bytes");
        meta->memberNames.resize(static_cast<size_t>(n));
        for (auto& name : meta->memberNames)
            if (!str(name)) return false;
        if (record == SystemClassWithMembersAndTypes || record == ClassWithMembersAndTypes)
            if (!memberTypes(*meta)) return false;
        int32_t library;
        if (record == ClassWithMembers || record == ClassWithMembersAndTypes)
            if (!i32(library)) return false;
        // Registered before the member values are read, so that an object nested in them can
        // already refer to this layout.
        metas_[id] = meta;
    }
    Node obj;
    obj.typeName = meta->name;
    obj.memberNames = meta->memberNames;
    obj.values.resize(meta->memberNames.size());
    for (size_t i = 0; i < obj.values.size(); ++i) {
        // A primitive of known type is stored bare, without a record byte. Other members, and
        // those of a class without types, start with a record.
        if (meta->typed && meta->members[i].type == Primitive) {
            if (!primitive(meta->members[i].primitive, obj.values[i])) return false;
        } else if (!valueRecord(depth + 1, obj.values[i])) {
            return false;
        }
    }
    return store(id, std::move(obj), out);
}

bool Reader::elements(Node& array, int32_t length, const MemberInfo& type, int depth) {
    // New slots are Null by default, so a run of nulls only has to move the index past them.
    array.values.resize(static_cast<size_t>(length));
    for (int32_t i = 0; i < length;) {
        if (type.type == Primitive) {
            if (!primitive(type.primitive, array.values[static_cast<size_t>(i)])) return false;
            ++i;
            continue;
        }
        int32_t nulls = 0;
        if (!valueRecord(depth + 1, array.values[static_cast<size_t>(i)], &nulls)) return false;
        // With length 5 and i at 2, a run of 3 ends the array exactly, while a run of 4 is
        // refused.
        if (nulls > length - i) return fail("a run of nulls passes the array's end");
        i += nulls > 0 ? nulls : 1;
    }
    return true;
}

bool Reader::arrayRecord(uint8_t record, int depth, Value& out) {
    int32_t id, length;
    MemberInfo type;
    if (!i32(id)) return false;
    if (record == BinaryArray) {
        uint8_t shape;
        int32_t rank;
        if (!u8(shape) || !i32(rank)) return false;
        if (shape != 0 || rank != 1) return fail("only single-dimension arrays are read");
        uint8_t t;
        if (!count(length) || !u8(t)) return false;
        if (t > PrimitiveArray) return fail("unknown element type " + std::to_string(t));
        type.type = static_cast<BinaryType>(t);
        std::string ignored;
        int32_t library;
        if (type.type == Primitive || type.type == PrimitiveArray) {
            if (!u8(type.primitive)) return false;
        } else if (type.type == SystemClass) {
            if (!str(ignored)) return false;
        } else if (type.type == Class) {
            if (!str(ignored) || !i32(library)) return false;
        }
        // The primitive type was read above only to move past it, as each inner array record
        // carries its own.
        if (type.type == PrimitiveArray) type.type = Object;  // elements are array records
    } else {
        if (!count(length)) return false;
        if (record == ArraySinglePrimitive) {
            type.type = Primitive;
            if (!u8(type.primitive)) return false;
        }
    }
    // Checked before the elements are allocated. Other arrays are left to the limit in count,
    // since a null run can fill many slots from a few bytes.
    if (type.type == Primitive && static_cast<size_t>(length) > left()) return fail("an array claims more elements than bytes");
    Node obj;
    obj.isArray = true;
    if (!elements(obj, length, type, depth)) return false;
    return store(id, std::move(obj), out);
}

bool Reader::valueRecord(int depth, Value& out, int32_t* nulls) {
    // Depth grows by one for each class or array entered, so 32 is the deepest level accepted.
    if (depth > kMaxDepth) return fail("objects are nested too deeply");
    for (;;) {
        uint8_t record;
        if (!u8(record)) return false;
        switch (record) {
        case BinaryLibrary: {
            int32_t id;
            std::string name;
            if (!i32(id) || !str(name)) return false;
            continue;  // a library record precedes the value it serves
        }
        case ClassWithId: case SystemClassWithMembers: case ClassWithMembers:
        case SystemClassWithMembersAndTypes: case ClassWithMembersAndTypes:
            return classRecord(record, depth, out);
        case BinaryObjectString: {
            int32_t id;
            Node obj;
            obj.isString = true;
            if (!i32(id) || !str(obj.text)) return false;
            return store(id, std::move(obj), out);
        }
        case BinaryArray: case ArraySinglePrimitive: case ArraySingleObject: case ArraySingleString:
            return arrayRecord(record, depth, out);
        case MemberPrimitiveTyped: {
            uint8_t t;
            return u8(t) && primitive(t, out);
        }
        case MemberReference:
            // The id is not looked up here, because its object may come later in the stream.
            out.kind = Value::Kind::Ref;
            return i32(out.ref);
        case ObjectNull:
            out.kind = Value::Kind::Null;
            return true;
        case ObjectNullMultiple256: case ObjectNullMultiple: {
            // Only an array can take several nulls at once; a class member or a top-level record
            // stands for one value.
            if (!nulls) return fail("a run of nulls outside an array");
            out.kind = Value::Kind::Null;
            if (record == ObjectNullMultiple256) {
                uint8_t n;
                if (!u8(n)) return false;
                *nulls = n;
            } else if (!count(*nulls)) {
                return false;
            }
            // elements treats zero as an ordinary single value, so an empty run would wrongly use
            // up a slot.
            if (*nulls == 0) return fail("an empty run of nulls");
            return true;
        }
        default:
            return fail("unexpected record type " + std::to_string(record));
        }
    }
}

bool Reader::run(std::string& error) {
    uint8_t record;
    int32_t headerId, major, minor;
    // The && chain reads the header fields in stream order and stops at the first failure. The
    // header id and minor version are read but not compared.
    bool ok = u8(record) && (record == SerializedStreamHeader || fail("the stream has no header")) && i32(rootId_) &&
              i32(headerId) && i32(major) && i32(minor) && (major == 1 || fail("unknown format version"));
    while (ok) {
        // Only peeked at, and bytes after it are ignored, which lets the encoder's zero padding
        // through. Data that stops without this record fails in valueRecord.
        if (left() >= 1 && bytes_[pos_] == MessageEnd) break;
        Value top;
        ok = valueRecord(0, top);
    }
    error = error_;
    return ok;
}

// Follows at most three nested objects, so a reference that leads back to itself ends in nullopt.
// Real and text values are refused too.
std::optional<int64_t> wholeNumber(const Reader& r, const Value& v, int depth = 0) {
    if (v.kind == Value::Kind::Integer) return v.integer;
    if (v.kind != Value::Kind::Ref || depth > 2) return std::nullopt;
    // An enumeration value: an object whose one member holds the number.
    const Node* o = r.object(v.ref);
    if (!o || o->isArray || o->isString || o->values.size() != 1) return std::nullopt;
    return wholeNumber(r, o->values[0], depth + 1);
}

// A linear search that returns the first member of that name, or null. The pointer leads into the
// node.
const Value* member(const Node& o, std::string_view name) {
    for (size_t i = 0; i < o.memberNames.size(); ++i)
        if (o.memberNames[i] == name) return &o.values[i];
    return nullptr;
}

}  // namespace

std::vector<uint8_t> PrefsUtility::EncodeDictionary(const Entries& entries, std::string_view enumType,
                                                    std::string_view enumAssembly) {
    const std::string intType = std::string("[System.Int32, ") + kCoreLibrary + "]";
    const std::string args = "[" + intType + ",[" + std::string(enumType) + ", " + std::string(enumAssembly) + "]]";
    const std::string pairType = "System.Collections.Generic.KeyValuePair`2" + args;
    // Fixed positive ids, settled in advance because the dictionary refers to the comparer and the
    // pairs before either is written.
    constexpr int32_t kRoot = 1, kComparer = 2, kPairs = 3, kLibrary = 4;
    Writer w;
    w.u8(SerializedStreamHeader);
    w.i32(kRoot);
    w.i32(-1);
    w.i32(1);
    w.i32(0);
    // The library must be declared before the enumeration records below that use its id.
    w.u8(BinaryLibrary);
    w.i32(kLibrary);
    w.str(enumAssembly);

    // The dictionary: a new, never-filled one has no buckets and no pairs.
    const bool hasPairs = !entries.empty();
    w.u8(SystemClassWithMembersAndTypes);
    w.i32(kRoot);
    w.str("System.Collections.Generic.Dictionary`2" + args);
    // The count, names, type bytes, type details and values below follow the same member order.
    // KeyValuePairs has to be present or absent in all of them alike, or a reader loses its place.
    w.i32(hasPairs ? 4 : 3);
    w.str("Version");
    w.str("Comparer");
    w.str("HashSize");
    if (hasPairs) w.str("KeyValuePairs");
    w.u8(Primitive);
    w.u8(SystemClass);
    w.u8(Primitive);
    if (hasPairs) w.u8(SystemClass);
    w.u8(Int32);
    w.str("System.Collections.Generic.GenericEqualityComparer`1[" + intType + "]");
    w.u8(Int32);
    if (hasPairs) w.str(pairType + "[]");
    w.i32(static_cast<int32_t>(entries.size()));  // one change per entry added
    w.u8(MemberReference);
    w.i32(kComparer);
    w.i32(hasPairs ? hashSize(entries.size()) : 0);
    if (hasPairs) {
        w.u8(MemberReference);
        w.i32(kPairs);
    }

    // The comparer has no members, but it must be written because the dictionary refers to its id.
    w.u8(SystemClassWithMembersAndTypes);
    w.i32(kComparer);
    w.str("System.Collections.Generic.GenericEqualityComparer`1[" + intType + "]");
    w.i32(0);

    if (hasPairs) {
        w.u8(BinaryArray);
        w.i32(kPairs);
        w.u8(0);  // single dimension
        w.i32(1);
        w.i32(static_cast<int32_t>(entries.size()));
        w.u8(SystemClass);
        w.str(pairType);
        // The pairs and their enumeration values are value types, written in
        // place with negative ids as .NET does; the first of each kind carries
        // the member layout, the others point back to it.
        int32_t nextId = -(kLibrary + 1);
        // Zero means not written yet, as the ids handed out here are negative. Two entries take -5
        // and -6, then -7 and -8; the second pair points back to -5 and its enumeration value to
        // -6.
        int32_t pairMeta = 0, enumMeta = 0;
        for (const auto& [key, value] : entries) {
            const int32_t pairId = nextId--;
            if (pairMeta == 0) {
                w.u8(SystemClassWithMembersAndTypes);
                w.i32(pairId);
                w.str(pairType);
                w.i32(2);
                w.str("key");
                w.str("value");
                w.u8(Primitive);
                w.u8(Class);
                w.u8(Int32);
                w.str(enumType);
                w.i32(kLibrary);
                pairMeta = pairId;
            } else {
                w.u8(ClassWithId);
                w.i32(pairId);
                w.i32(pairMeta);
            }
            w.i32(key);
            const int32_t enumId = nextId--;
            if (enumMeta == 0) {
                w.u8(ClassWithMembersAndTypes);
                w.i32(enumId);
                w.str(enumType);
                w.i32(1);
                w.str("value__");
                w.u8(Primitive);
                w.u8(Int32);
                w.i32(kLibrary);
                enumMeta = enumId;
            } else {
                w.u8(ClassWithId);
                w.i32(enumId);
                w.i32(enumMeta);
            }
            w.i32(value);
        }
    }
    w.u8(MessageEnd);
    // The zeros come after MessageEnd, where Reader has already stopped.
    w.bytes.resize(workingBufferSize(w.bytes.size()), 0);
    return w.bytes;
}

std::optional<PrefsUtility::Entries> PrefsUtility::DecodeDictionary(const std::vector<uint8_t>& bytes,
                                                                    std::string* error) {
    // Writes the message only if the caller asked for one; on success *error is left as it was.
    auto failed = [error](std::string why) -> std::optional<Entries> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    Reader r(bytes);
    std::string why;
    if (!r.run(why)) return failed(why);
    const Node* root = r.object(r.rootId());
    if (!root || root->isArray || root->isString) return failed("the root object is not a dictionary");
    // These two members serve as the test for a dictionary; their values and the type name are not
    // examined.
    if (!member(*root, "HashSize") || !member(*root, "Version")) return failed("the root object is not a dictionary");
    Entries out;
    const Value* pairs = member(*root, "KeyValuePairs");
    // An empty dictionary is written without this member, so its absence gives an empty list and
    // not an error.
    if (!pairs || pairs->kind == Value::Kind::Null) return out;
    const Node* array = pairs->kind == Value::Kind::Ref ? r.object(pairs->ref) : nullptr;
    if (!array || !array->isArray) return failed("the dictionary's pairs are not an array");
    for (const Value& element : array->values) {
        // A null element leaves pair null, which makes key and value null as well and ends in the
        // error below.
        const Node* pair = element.kind == Value::Kind::Ref ? r.object(element.ref) : nullptr;
        const Value* key = pair ? member(*pair, "key") : nullptr;
        const Value* value = pair ? member(*pair, "value") : nullptr;
        if (!key || !value) return failed("a dictionary entry is not a key/value pair");
        // The value is normally a reference to an enumeration object, which wholeNumber unwraps; a
        // plain integer is accepted as well.
        std::optional<int64_t> k = wholeNumber(r, *key), v = wholeNumber(r, *value);
        if (!k || !v || *k < INT32_MIN || *k > INT32_MAX || *v < INT32_MIN || *v > INT32_MAX)
            return failed("a dictionary entry does not hold whole numbers");
        // Entries keep the order of the array, and repeated keys are not merged.
        out.emplace_back(static_cast<int32_t>(*k), static_cast<int32_t>(*v));
    }
    return out;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string PrefsUtility::ToBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups: 1 to 3 bytes need 4 characters, and 4 bytes need 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Packs up to three bytes into 24 bits and cuts them into four groups of six. The single
        // byte 4D gives 19, 16 and two pads, so TQ==.
        uint32_t n = static_cast<uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> PrefsUtility::FromBase64(std::string_view text) {
    // Whitespace is dropped first, so wrapped text is accepted and the length test sees only real
    // characters. Empty text yields an empty vector, not a failure.
    std::string clean;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') clean += c;
    if (clean.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        uint32_t n = 0;
        int pad = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = clean[i + j];
            uint32_t six = 0;
            if (c == '=') {
                // Padding only at the very end, at most two.
                if (i + 4 != clean.size() || j < 2) return std::nullopt;
                ++pad;
            } else {
                // Once a pad has been seen, only pads may follow, so TQ=A is refused.
                if (pad) return std::nullopt;
                const char* at = std::strchr(kAlphabet, c);
                // strchr also finds the terminating zero of the alphabet, so a zero character in
                // the text has to be ruled out separately.
                if (!at || c == '\0') return std::nullopt;
                six = static_cast<uint32_t>(at - kAlphabet);
            }
            n = (n << 6) | six;
        }
        // The casts keep the low eight bits. TQ== gives n = 4D0000 and two pads, so only the byte
        // 4D is written.
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

std::optional<PrefsUtility::Entries> PrefsUtility::decodeText(std::string_view text, std::string* error) {
    std::optional<std::vector<uint8_t>> bytes = FromBase64(text);
    if (!bytes) {
        if (error) *error = "the text is not Base64";
        return std::nullopt;
    }
    // Empty text passes the Base64 step and fails here, because the stream has no header to read.
    return DecodeDictionary(*bytes, error);
}

void PrefsUtility::saveString(engine::PreferenceStore& prefs, std::string_view key, const std::string& text) {
    prefs.SetString(key, text);
}

std::optional<std::string> PrefsUtility::loadString(const engine::PreferenceStore& prefs, std::string_view key) {
    // Asking for the key first keeps an absent value apart from a stored empty string.
    if (!prefs.HasKey(key)) return std::nullopt;
    return prefs.GetString(key);
}

void PrefsUtility::reportUnreadable(std::string_view key, const std::string& error) {
    // This only logs; the stored value is left in place.
    LOG_ERROR("PrefsUtility: the value of \"", key, "\" cannot be read (", error, "); it is treated as absent");
}

}  // namespace miru
