/*
 * Turns template JSON into a checked Template, or into error entries that carry the JSON path of
 * each fault. A first walk builds flat object and component arrays and collects ids; field values
 * wait until it ends, so a reference may name something further down the file. Required fields and
 * root rules are checked next, and the values become component operations only if nothing failed.
 * Apart from a parse fault, a problem does not stop the reading, so one run can report many. The
 * current path is shared state that scopes extend and cut back.
 */
#include "platform/core/template_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/json_parse.h"
#include "platform/core/transform.h"

namespace herd {

namespace {

// Keeps the file's key order, so faults are reported in the order the author wrote them.
using Json = nlohmann::ordered_json;

// The list can grow by one entry more than this: the 101st is the notice that the rest are
// dropped.
constexpr size_t kMaxErrors = 100;
// Bounds the recursion of ReadObject. The root is at depth 0, so an object at depth 64 is still
// read and one at 65 is refused with its whole subtree.
constexpr int kMaxDepth = 64;

// Words a value for the "got ..." part of an error. Arrays and objects are named by kind only, so
// a large one cannot swamp the message.
std::string Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "number " + j.dump();
        case Json::value_t::string: {
            std::string s = j.get_ref<const std::string&>();
            // The cut counts bytes and can split a UTF-8 character. The replace handler below then
            // writes a substitute character, where the default strict handler would throw.
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "string " + Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a binary value";
    }
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which ReadColor tests for.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Serves one text only: Run moves the collected arrays out at the end. It keeps references to its
// constructor arguments, which must outlive it.
class Reader {
public:
    Reader(const std::string& file, const std::string& path, const ComponentRegistry& registry,
           const TemplateLookup& lookup, std::vector<TemplateError>& errors) :
        file_(file), resourcePath_(path), registry_(registry), lookup_(lookup), errors_(errors) {}

    std::shared_ptr<const Template> Run(std::string_view text);

private:
    // index counts into components_ when component is true, else into objects_. where is the path
    // of the first use, quoted when the id turns up again.
    struct Id {
        bool component;
        size_t index;
        std::string where;
    };
    // fields points into the document held by Run, so an entry must be used before Run returns.
    // path is saved because the scopes that built it are gone by the time the fields are read.
    struct PendingFields {
        size_t component;
        const Json* fields;
        std::string path;
    };

    // Appends one step to the JSON path while it lives.
    class Scope {
    public:
        // size_ is taken before anything is appended, so the destructor can restore path_ exactly.
        // The key is escaped because a '/' inside it would read as another step.
        Scope(Reader& r, std::string_view key) : r_(r), size_(r.path_.size()) {
            r.path_ += '/';
            r.path_ += EscapeJsonPointer(key);
        }
        Scope(Reader& r, size_t index) : r_(r), size_(r.path_.size()) {
            r.path_ += '/';
            r.path_ += std::to_string(index);
        }
        // Cuts back by length, so scopes must end in reverse order of their creation, as nested
        // blocks do. From "/root/children", index 2 gives "/root/children/2" and then
        // "/root/children" again.
        ~Scope() { r_.path_.resize(size_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Reader& r_;
        size_t size_;
    };

    void Error(std::string message);
    // Returns false in every case, so a reader can report and fail in one statement: return
    // Expect(...).
    bool Expect(const Json& j, const std::string& what) {
        Error("expected " + what + ", got " + Describe(j));
        return false;
    }

    void ReadDocument(const Json& doc);
    void ReadObject(const Json& j, int parent, int depth);
    void ReadComponent(const Json& j);
    void RegisterId(const Json& j, bool component, size_t index);
    void ReadFields(const PendingFields& pending);
    void CheckRequiredFields();
    void CheckRootRules();

    bool ReadValue(const Json& j, const TypeDesc& type, FieldValue& out);
    bool ReadInteger(const Json& j, const TypeDesc& type, FieldValue& out);
    bool ReadFloat(const Json& j, bool single, double& out, const std::string& what);
    bool ReadVector(const Json& j, size_t count, glm::vec4& out);
    bool ReadColor(const Json& j, glm::vec4& out);
    bool ReadEnum(const Json& j, const TypeDesc& type, FieldValue& out);
    bool ReadReference(const Json& j, const TypeDesc& type, FieldValue& out);
    bool ReadRecord(const Json& j, const TypeDesc& type, FieldValue& out);
    bool ReadTemplateRef(const Json& j, FieldValue& out);
    bool Accepts(const TypeDesc& type, const ComponentInfo& info);

    const std::string& file_;
    const std::string& resourcePath_;
    const ComponentRegistry& registry_;
    const TemplateLookup& lookup_;
    std::vector<TemplateError>& errors_;
    // Counts the errors of this run alone. errors_ belongs to the caller and may already hold
    // entries, so its size cannot tell whether this text failed.
    size_t errorCount_ = 0;

    std::string path_;
    std::vector<Template::ObjectNode> objects_;
    std::vector<Template::ComponentNode> components_;
    // Pairs of field index and converted value. Fields that are absent or failed to read have no
    // pair.
    std::vector<std::vector<std::pair<size_t, FieldValue>>> values_;  // per component
    std::vector<PendingFields> pending_;
    std::vector<std::string> componentPaths_;  // per component
    // Objects and components share one set of ids, so an object and a component with the same id
    // count as a duplicate.
    std::map<std::string, Id, std::less<>> ids_;
    std::map<std::pair<const TypeDesc*, const ComponentInfo*>, bool>
        accepts_;  // asked once a pair: the check may throw
    std::string meta_;
};

// Errors 1 to 100 are stored with the current path, the 101st becomes the closing notice, and
// later ones are dropped. The count stops at 101 and never returns to zero, so the tests in Run
// still see the failure.
void Reader::Error(std::string message) {
    if (errorCount_ > kMaxErrors) return;
    ++errorCount_;
    if (errorCount_ > kMaxErrors) {
        errors_.push_back({file_, "", "too many errors; the rest are not reported"});
        return;
    }
    errors_.push_back({file_, path_, std::move(message)});
}

std::shared_ptr<const Template> Reader::Run(std::string_view text) {
    Json doc;
    if (const std::optional<JsonParseError> fault = ParseJson(text, doc)) {
        path_ = fault->path;
        Error(fault->message);
        return nullptr;
    }
    ReadDocument(doc);
    // Every id and component range is known by now, so references resolve forwards as well as
    // backwards. Reading fields during the walk would reject an id defined further down.
    for (const PendingFields& p : pending_) ReadFields(p);
    // Skipped after an error: a field whose value failed to read has no entry in values_ and would
    // be reported a second time as missing.
    if (errorCount_ == 0) CheckRequiredFields();
    if (errorCount_ == 0) CheckRootRules();
    if (errorCount_ > 0) return nullptr;

    for (size_t k = 0; k < components_.size(); ++k) {
        Template::ComponentNode& node = components_[k];
        node.ops.reserve(values_[k].size());
        // prepare is indexed by the same field number as the field list. info cannot be null here,
        // since an unknown or absent type has counted as an error and ended the run above.
        for (const auto& [field, value] : values_[k]) node.ops.push_back(node.info->prepare[field](value));
    }
    return std::make_shared<const Template>(resourcePath_, std::move(objects_), std::move(components_),
                                            std::move(meta_));
}

// The root is only noted in the loop and read after it, so faults in the other top-level keys are
// reported first, wherever the root stands.
void Reader::ReadDocument(const Json& doc) {
    if (!doc.is_object()) {
        Expect(doc, "an object with a \"root\"");
        return;
    }
    const Json* root = nullptr;
    for (const auto& [key, value] : doc.items()) {
        Scope s(*this, key);
        if (key == "root") {
            root = &value;
        } else if (key == "meta") {
            // Any JSON value is accepted and kept as compact text without checks. The replace
            // handler keeps invalid UTF-8 from throwing.
            meta_ = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        } else if (key != "comment") {
            Error("unknown key \"" + key + "\" (expected root, meta, comment)");
        }
    }
    if (!root) {
        Error("no \"root\" object");
        return;
    }
    Scope s(*this, "root");
    ReadObject(*root, -1, 0);
}

// Appends the object before descending into its children, so a parent's index is always lower than
// its children's. Template::Instantiate relies on that to find the parent already built.
void Reader::ReadObject(const Json& j, int parent, int depth) {
    if (!j.is_object()) {
        Expect(j, "an object");
        return;
    }
    if (depth > kMaxDepth) {
        Error("objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return;
    }
    // The index is kept rather than a reference, because reading the children grows objects_ and
    // may move its elements. The reference taken inside the key loop is sound, as nothing called
    // there adds an object.
    const size_t index = objects_.size();
    objects_.emplace_back();
    objects_[index].parent = parent;
    const Json* components = nullptr;
    const Json* children = nullptr;
    const Json* id = nullptr;
    bool named = false;
    for (const auto& [key, value] : j.items()) {
        Scope s(*this, key);
        Template::ObjectNode& node = objects_[index];
        if (key == "id") {
            id = &value;
            RegisterId(value, false, index);
        } else if (key == "name") {
            if (value.is_string()) {
                node.name = value.get<std::string>();
                named = true;
            } else {
                Expect(value, "a string");
            }
        } else if (key == "tag") {
            if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
                node.tag = value.get<std::string>();
            } else {
                Expect(value, "a non-empty string");
            }
        } else if (key == "active") {
            if (value.is_boolean()) {
                node.active = value.get<bool>();
            } else {
                Expect(value, "true or false");
            }
        } else if (key == "position") {
            glm::vec4 v;
            if (ReadVector(value, 3, v)) node.position = glm::vec3(v);
        } else if (key == "rotation") {
            glm::vec4 v;
            if (ReadVector(value, 3, v)) node.rotation = EulerToQuat(glm::vec3(v));
        } else if (key == "scale") {
            double uniform = 0.0;
            glm::vec4 v;
            // A single number scales all three axes: 2 gives (2, 2, 2).
            if (value.is_number()) {
                if (ReadFloat(value, true, uniform, "a number")) node.scale = glm::vec3(static_cast<float>(uniform));
            } else if (ReadVector(value, 3, v)) {
                node.scale = glm::vec3(v);
            }
        } else if (key == "components") {
            if (value.is_array()) {
                // Only noted here, like the children below. Reading either at once would let the
                // key order of the file decide the array order and could split an object's
                // component range.
                components = &value;
            } else {
                Expect(value, "an array of components");
            }
        } else if (key == "children") {
            if (value.is_array()) {
                children = &value;
            } else {
                Expect(value, "an array of objects");
            }
        } else if (key != "comment") {
            Error("unknown key \"" + key +
                  "\" (expected id, name, tag, active, position, rotation, scale, components, children, comment)");
        }
    }
    // Without a name the object takes its id, and without an id "GameObject". An empty name in the
    // file counts as given and is kept.
    if (!named) objects_[index].name = id && id->is_string() ? id->get<std::string>() : "GameObject";

    // An object's components come before any of its children's.
    const size_t first = components_.size();
    if (components) {
        Scope s(*this, "components");
        for (size_t i = 0; i < components->size(); ++i) {
            Scope item(*this, i);
            ReadComponent((*components)[i]);
        }
    }
    objects_[index].firstComponent = first;
    // Counted from the growth of components_, not from the JSON array, because an entry that is
    // not an object adds no component.
    objects_[index].componentCount = components_.size() - first;
    if (children) {
        Scope s(*this, "children");
        for (size_t i = 0; i < children->size(); ++i) {
            Scope item(*this, i);
            ReadObject((*children)[i], static_cast<int>(index), depth + 1);
        }
    }
}

// A component with a missing or unknown type still gets an entry, with a null info. Its id stays
// known, so references to it do not add a misleading "unknown id" error.
void Reader::ReadComponent(const Json& j) {
    if (!j.is_object()) {
        Expect(j, "a component object");
        return;
    }
    const ComponentInfo* info = nullptr;
    if (auto it = j.find("type"); it == j.end()) {
        Error("component without \"type\"");
    } else if (!it->is_string()) {
        Scope s(*this, "type");
        Expect(*it, "a component type name");
    } else if (!(info = registry_.Find(it->get_ref<const std::string&>()))) {
        Scope s(*this, "type");
        Error("unknown component type \"" + it->get<std::string>() + "\"");
    }
    const size_t index = components_.size();
    components_.emplace_back();
    // values_, componentPaths_ and components_ must grow together, as one index serves all three.
    values_.emplace_back();
    components_[index].info = info;
    componentPaths_.push_back(path_);
    for (const auto& [key, value] : j.items()) {
        Scope s(*this, key);
        if (key == "type" || key == "comment") continue;
        if (key == "id") {
            RegisterId(value, true, index);
        } else if (key == "enabled") {
            if (value.is_boolean()) {
                components_[index].enabled = value.get<bool>();
            } else {
                Expect(value, "true or false");
            }
        } else if (key == "fields") {
            if (!value.is_object()) {
                Expect(value, "an object of field values");
            } else if (info) {
                // Put off until the walk is over. Without a known type there is no field list to
                // check against, so such fields are passed over; the type itself is already
                // reported.
                pending_.push_back({index, &value, path_});
            }
        } else {
            Error("unknown key \"" + key + "\" (expected type, id, enabled, fields, comment)");
        }
    }
}

void Reader::RegisterId(const Json& j, bool component, size_t index) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) {
        Expect(j, "a non-empty string");
        return;
    }
    const std::string& id = j.get_ref<const std::string&>();
    // try_emplace leaves an existing entry alone, so the first holder keeps the id and the message
    // can quote its place.
    auto [it, inserted] = ids_.try_emplace(id, Id{component, index, path_});
    if (!inserted) Error("duplicate id \"" + id + "\" (first at " + it->second.where + ")");
}

void Reader::ReadFields(const PendingFields& pending) {
    // Replaces the whole path with the one saved during the walk, so errors point at the right
    // component. No scope is open between pending entries.
    path_ = pending.path;
    const ComponentInfo& info = *components_[pending.component].info;
    for (const auto& [key, value] : pending.fields->items()) {
        Scope s(*this, key);
        const int field = info.fields.Find(key);
        if (field < 0) {
            Error("unknown field \"" + key + "\" of " + info.name + " (fields: " + info.fields.FieldNames() + ")");
            continue;
        }
        FieldValue v;
        // A value that fails is left out; its error alone keeps the template from being built.
        if (ReadValue(value, *info.fields.fields[field].type, v)) {
            values_[pending.component].emplace_back(static_cast<size_t>(field), std::move(v));
        }
    }
    path_.clear();
}

// Runs only after error-free reading, so a field without an entry really is absent from the file.
// The kind of field decides what counts as missing: a list must have entries, and a null reference
// does not satisfy the requirement.
void Reader::CheckRequiredFields() {
    for (size_t k = 0; k < components_.size(); ++k) {
        const ComponentInfo* info = components_[k].info;
        if (!info) continue;
        for (size_t f = 0; f < info->fields.fields.size(); ++f) {
            const FieldInfo& field = info->fields.fields[f];
            if (!field.required) continue;
            const auto set =
                std::find_if(values_[k].begin(), values_[k].end(), [f](const auto& entry) { return entry.first == f; });
            // Built by hand, since no scope is open here, and it names the field even when the
            // file has no such key.
            path_ = componentPaths_[k] + "/fields/" + EscapeJsonPointer(field.name);
            if (set == values_[k].end()) {
                Error(info->name + " needs its field " + field.name + " (" + field.type->name + ")");
                continue;
            }
            const FieldValue& v = set->second;
            if (field.type->kind == FieldKind::List) {
                // ReadReference stores -1 for null. A list naming component 4, null and component
                // 7 holds 4, -1, 7 and is refused for its second entry.
                const bool hasNull = std::any_of(v.items.begin(), v.items.end(),
                                                 [](const FieldValue& item) { return item.integer < 0; });
                if (v.items.empty()) Error(info->name + " needs at least one entry in " + field.name);
                else if (hasNull) Error(info->name + " needs every entry of " + field.name + " to name something");
            } else if (v.integer < 0) {
                Error(info->name + " needs its field " + field.name + " to name something, got null");
            }
        }
    }
    path_.clear();
}

// Each rule whose path prefix matches is tested separately, so one template can break several.
// Only components on the root itself count, not those of its children.
void Reader::CheckRootRules() {
    if (objects_.empty()) return;
    const Template::ObjectNode& root = objects_.front();
    for (const ComponentRegistry::RootRule& rule : registry_.RootRules()) {
        // With start position 0, rfind can match only at the beginning, which makes this a prefix
        // test that does not search the rest of the path.
        if (resourcePath_.rfind(rule.pathPrefix, 0) != 0) continue;
        bool found = false;
        for (size_t k = root.firstComponent; k < root.firstComponent + root.componentCount; ++k) {
            found = found || (components_[k].info && components_[k].info->name == rule.component);
        }
        if (found) continue;
        path_ = "/root";
        Error("a " + rule.kind + " needs a " + rule.component + " component on its root");
        path_.clear();
    }
}

// Stores the value in the member of out that belongs to the type's kind. For the kinds handled
// here, false means that an error has been recorded, so callers pass the failure on without a
// message of their own.
bool Reader::ReadValue(const Json& j, const TypeDesc& type, FieldValue& out) {
    switch (type.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) return Expect(j, "true or false");
            out.boolean = j.get<bool>();
            return true;
        case FieldKind::Integer: return ReadInteger(j, type, out);
        case FieldKind::Float: return ReadFloat(j, type.singlePrecision, out.number, "a number");
        case FieldKind::String:
            if (!j.is_string()) return Expect(j, "a string");
            out.text = j.get<std::string>();
            return true;
        case FieldKind::Vec2: return ReadVector(j, 2, out.vector);
        case FieldKind::Vec3: return ReadVector(j, 3, out.vector);
        case FieldKind::Vec4: return ReadVector(j, 4, out.vector);
        case FieldKind::Color: return ReadColor(j, out.vector);
        case FieldKind::Enum: return ReadEnum(j, type, out);
        case FieldKind::List: {
            if (!j.is_array()) return Expect(j, "an array (" + type.name + ")");
            bool ok = true;
            out.items.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                Scope s(*this, i);
                // The read stands left of &&, so the entries after a bad one are still read and
                // their faults reported too.
                ok = ReadValue(j[i], *type.element, out.items[i]) && ok;
            }
            return ok;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: return ReadReference(j, type, out);
        case FieldKind::Record: return ReadRecord(j, type, out);
        case FieldKind::TemplateRef: return ReadTemplateRef(j, out);
    }
    return false;
}

bool Reader::ReadInteger(const Json& j, const TypeDesc& type, FieldValue& out) {
    // True for signed and unsigned integers alike, but not for 3.0, which JSON parsing stores as a
    // float.
    if (!j.is_number_integer()) return Expect(j, "an integer");
    const std::string range = " out of range " + std::to_string(type.minInt) + ".." + std::to_string(type.maxInt);
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        // Compared while still unsigned, because a number above the int64 maximum would turn
        // negative in the cast. With a range of 0..255, 256 fails here and -1 fails in the signed
        // branch below.
        if (u > static_cast<uint64_t>(type.maxInt)) {
            Error("integer " + j.dump() + range);
            return false;
        }
        out.integer = static_cast<int64_t>(u);
        return true;
    }
    const int64_t i = j.get<int64_t>();
    if (i < type.minInt || i > type.maxInt) {
        Error("integer " + j.dump() + range);
        return false;
    }
    out.integer = i;
    return true;
}

// With single set, a value too large for a float is refused before a caller narrows it: 1e39 fails
// there but passes for a double. out is untouched on failure.
bool Reader::ReadFloat(const Json& j, bool single, double& out, const std::string& what) {
    if (!j.is_number()) return Expect(j, what);
    const double d = j.get<double>();
    if (!std::isfinite(d) || (single && std::fabs(d) > FLT_MAX)) {
        Error("number " + j.dump() + " out of range");
        return false;
    }
    out = d;
    return true;
}

// The length must match exactly. Components past count are zero, and each bad element is reported
// at its own index. After a false return out may be partly filled and must not be used.
bool Reader::ReadVector(const Json& j, size_t count, glm::vec4& out) {
    if (!j.is_array() || j.size() != count) return Expect(j, "an array of " + std::to_string(count) + " numbers");
    bool ok = true;
    out = glm::vec4(0.0f);
    for (size_t i = 0; i < count; ++i) {
        Scope s(*this, i);
        double d = 0.0;
        if (ReadFloat(j[i], true, d, "a number")) {
            out[static_cast<glm::length_t>(i)] = static_cast<float>(d);
        } else {
            ok = false;
        }
    }
    return ok;
}

bool Reader::ReadColor(const Json& j, glm::vec4& out) {
    static const std::string what = "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1)";
    // Alpha starts at 1, so the forms without an alpha part give an opaque colour.
    out = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.size() != 7 && s.size() != 9) return Expect(j, what);
        if (s[0] != '#') return Expect(j, what);
        // Takes one pair of digits per channel. "#FF8000" has size 7 and runs for c = 0 to 2,
        // giving 1, 128/255 and 0; with size 9 a fourth round reads alpha from the last two
        // digits.
        for (size_t c = 0; c * 2 + 1 < s.size(); ++c) {
            const int hi = HexDigit(s[1 + c * 2]);
            const int lo = HexDigit(s[2 + c * 2]);
            if (hi < 0 || lo < 0) return Expect(j, what);
            out[static_cast<glm::length_t>(c)] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return Expect(j, what);
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        Scope s(*this, i);
        double d = 0.0;
        if (!ReadFloat(j[i], true, d, "a number")) {
            ok = false;
        } else if (d < 0.0 || d > 1.0) {
            Error("colour component " + j[i].dump() + " outside 0..1");
            ok = false;
        } else {
            out[static_cast<glm::length_t>(i)] = static_cast<float>(d);
        }
    }
    return ok;
}

// Names must match exactly, including case, and the entry's own value is stored, not its position.
// The list of names grows during the search and is complete only when nothing matched, which is
// when the error needs it.
bool Reader::ReadEnum(const Json& j, const TypeDesc& type, FieldValue& out) {
    if (!j.is_string()) return Expect(j, "a " + type.name + " name");
    const std::string& name = j.get_ref<const std::string&>();
    std::string names;
    for (const EnumEntry& e : type.enumValues) {
        if (name == e.name) {
            out.integer = e.value;
            return true;
        }
        if (!names.empty()) names += ", ";
        names += e.name;
    }
    Error("unknown " + type.name + " \"" + name + "\" (expected one of " + names + ")");
    return false;
}

// Stores an index into the object or component array, the same numbering that
// Template::Instantiate uses for its tables. Needs the finished id map and component ranges, so it
// may run only once the walk is over.
bool Reader::ReadReference(const Json& j, const TypeDesc& type, FieldValue& out) {
    out.integer = -1;
    if (j.is_null()) return true;
    // The size test must come before the uses of begin(), which has no element to give for an
    // empty object.
    if (!j.is_object() || j.size() != 1 || !j.begin()->is_string() || j.begin().key() != "ref") {
        return Expect(j, "a reference {\"ref\": \"id\"} or null");
    }
    const std::string& id = j.begin()->get_ref<const std::string&>();
    auto it = ids_.find(id);
    if (it == ids_.end()) {
        Error("reference to unknown id \"" + id + "\"");
        return false;
    }
    const Id& target = it->second;
    if (type.kind == FieldKind::ObjectRef) {
        if (target.component) {
            Error("id \"" + id + "\" names a component; an object reference needs an object's id");
            return false;
        }
        out.integer = static_cast<int64_t>(target.index);
        return true;
    }
    if (target.component) {
        const ComponentInfo* info = components_[target.index].info;
        if (!info) return false;  // its unknown type is reported already
        if (!Accepts(type, *info)) {
            Error("id \"" + id + "\" is a " + info->name + ", which does not fit a field of type " + type.name);
            return false;
        }
        out.integer = static_cast<int64_t>(target.index);
        return true;
    }
    // An object's id stands for its first component that fits.
    const Template::ObjectNode& object = objects_[target.index];
    // The order in the file decides: if an object holds components 5 to 7 and both 6 and 7 fit, 6
    // is stored. Reordering an object's components can therefore change what a reference points
    // to.
    for (size_t k = object.firstComponent; k < object.firstComponent + object.componentCount; ++k) {
        if (components_[k].info && Accepts(type, *components_[k].info)) {
            out.integer = static_cast<int64_t>(k);
            return true;
        }
    }
    Error("object \"" + id + "\" has no component that fits a field of type " + type.name);
    return false;
}

bool Reader::Accepts(const TypeDesc& type, const ComponentInfo& info) {
    // The entry is in place as false before the check runs. If the check throws, that false stays,
    // and later questions about the pair are answered without calling it again.
    auto [it, inserted] = accepts_.try_emplace({&type, &info}, false);
    if (inserted) it->second = type.accepts(info);
    return it->second;
}

// Holds items only for the fields present, in file order, each tagged with its field index; unlike
// in a list, the position of an item says nothing. Records and lists may nest, as both go back
// through ReadValue.
bool Reader::ReadRecord(const Json& j, const TypeDesc& type, FieldValue& out) {
    if (!j.is_object()) return Expect(j, "an object (" + type.name + ")");
    const RecordInfo& info = type.record();
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        Scope s(*this, key);
        const int field = info.Find(key);
        if (field < 0) {
            Error("unknown field \"" + key + "\" of " + info.name + " (fields: " + info.FieldNames() + ")");
            ok = false;
            continue;
        }
        FieldValue v;
        if (ReadValue(value, *info.fields[field].type, v)) {
            v.field = static_cast<size_t>(field);
            out.items.push_back(std::move(v));
        } else {
            ok = false;
        }
    }
    return ok;
}

// null is valid and leaves out as it came, without a template.
bool Reader::ReadTemplateRef(const Json& j, FieldValue& out) {
    if (j.is_null()) return true;
    if (!j.is_object() || j.size() != 1 || !j.begin()->is_string() || j.begin().key() != "template") {
        return Expect(j, "a template reference {\"template\": \"Path/Name\"} or null");
    }
    out.text = j.begin()->get<std::string>();
    std::string error;
    // A failed lookup fills error, which is reported at the place of the reference in this file.
    out.tmpl = lookup_(out.text, error);
    if (!out.tmpl) {
        Error(error);
        return false;
    }
    return true;
}

}  // namespace

// Appends to errors without clearing it, and returns nullptr exactly when this call recorded an
// error. file only labels the error entries, while path becomes the template's own path and is
// what the root rules match against.
std::shared_ptr<const Template> ReadTemplate(std::string_view text, const std::string& file, const std::string& path,
                                             const ComponentRegistry& registry, const TemplateLookup& lookup,
                                             std::vector<TemplateError>& errors) {
    return Reader(file, path, registry, lookup, errors).Run(text);
}

}  // namespace herd
