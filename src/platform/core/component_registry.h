#pragma once
// Component types by name, with the fields a template may set. Each type registers
// itself next to its own code with one short block:
//
//     HERD_COMPONENT(Cage) {
//         r.Field("_capturedAnimal", &Cage::_capturedAnimal);
//         r.Field("speed", &Cage::speed);
//     }
//
// Write it inside the type's namespace. A type whose fields are private declares
// `HERD_FIELD_ACCESS(Cage);` in its class. Plain records used as field values (a hunter's
// leg) are described the same way with HERD_RECORD in the header that defines them, and
// enumerations with HERD_ENUM(AnimalType, {{"Cat", 0}, {"Dog", 2}}); beside their type.
//
// Field kinds follow from the member type: bool, integers, float, double, std::string,
// glm::vec2/3/4, Color, registered enumerations and records, Ref<GameObject>,
// Ref<SomeComponent>, TemplateRef, and std::vector of any of these.
//
// The same list is what World::Instantiate copies from a live component: a field left out
// of the block starts from its member initialiser in every copy, as runtime state should.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/template_ref.h"
#include "platform/core/world.h"

namespace herd {

class Template;
struct ComponentInfo;
struct RecordInfo;

enum class FieldKind {
    Bool,
    Integer,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Enum,
    List,
    ObjectRef,
    ComponentRef,
    Record,
    TemplateRef
};

struct EnumEntry {
    const char* name;
    int value;
};

// What the template reader needs to know about a field's C++ type.
struct TypeDesc {
    FieldKind kind = FieldKind::Bool;
    std::string name;                                 // as error messages say it: "float", "list of Animal references"
    int64_t minInt = 0, maxInt = 0;                   // Integer
    bool singlePrecision = false;                     // Float
    const TypeDesc* element = nullptr;                // List
    std::span<const EnumEntry> enumValues;            // Enum
    const RecordInfo& (*record)() = nullptr;          // Record; built on first use
    bool (*accepts)(const ComponentInfo&) = nullptr;  // ComponentRef: can the type be referred to
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type;
    // A reference that must name something, or a list that must hold at least one entry
    // and no null: a template that leaves it out is refused.
    bool required = false;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    // Index of the field, or -1.
    int Find(std::string_view fieldName) const;
    std::string FieldNames() const;  // "a, b, c"
};

// A checked value read from a template, before conversion to the member's type.
struct FieldValue {
    bool boolean = false;
    int64_t integer = 0;  // Integer, Enum; for references the target's index, -1 for none
    double number = 0.0;
    std::string text;  // String; the path of a TemplateRef
    glm::vec4 vector{0.0f};
    std::vector<FieldValue> items;  // List elements; for a Record the fields that are set
    size_t field = 0;               // inside a Record: which field this value sets
    std::shared_ptr<const Template> tmpl;
};

// The objects and components of one new instance, in template order.
struct InstanceTable {
    std::span<GameObject* const> objects;
    std::span<Component* const> components;
};

template <class F>
using Fixup = std::function<void(F&, const InstanceTable&)>;
using ComponentOp = std::function<void(Component&, const InstanceTable&)>;
using CopyFn = std::function<void(Component& copy, const Component& original)>;
using RemapFn = std::function<void(Component&, const ReferenceMap&)>;

template <class T>
class Fields;

namespace field_detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<Ref<X>> : std::true_type {
    using Target = X;
};

template <class T>
concept RegisteredEnum = std::is_enum_v<T> && requires(T* tag) {
    { HerdEnumValues(tag) } -> std::convertible_to<std::span<const EnumEntry>>;
    { HerdEnumName(tag) } -> std::convertible_to<const char*>;
};

template <class T>
concept RegisteredRecord =
    std::is_class_v<T> && !std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
    std::is_copy_assignable_v<T> && requires(Fields<T> & f) {
    HerdDescribe(f);
};

template <class X>
bool Accepts(const ComponentInfo& info);

template <class R>
struct RecordData;

}  // namespace field_detail

// How values of one C++ type are converted from template values and have their handles
// repointed when a live tree is copied; defined below for each supported kind.
template <class F>
struct FieldCodec {
    static constexpr bool kSupported = false;
};

#define HERD_SIMPLE_CODEC(Type, Kind, Name, expr)                                         \
    template <>                                                                           \
    struct FieldCodec<Type> {                                                             \
        static constexpr bool kSupported = true;                                          \
        static constexpr bool kMayHoldRefs = false;                                       \
        static const TypeDesc& Desc() {                                                   \
            static const TypeDesc desc = [] {                                             \
                TypeDesc d;                                                               \
                d.kind = FieldKind::Kind;                                                 \
                d.name = Name;                                                            \
                return d;                                                                 \
            }();                                                                          \
            return desc;                                                                  \
        }                                                                                 \
        static void Convert(const FieldValue& v, Type& out, Fixup<Type>&) { out = expr; } \
        static void Remap(Type&, const ReferenceMap&) {}                                  \
    };

HERD_SIMPLE_CODEC(bool, Bool, "bool", v.boolean)
HERD_SIMPLE_CODEC(std::string, String, "string", v.text)
HERD_SIMPLE_CODEC(glm::vec2, Vec2, "vec2", glm::vec2(v.vector))
HERD_SIMPLE_CODEC(glm::vec3, Vec3, "vec3", glm::vec3(v.vector))
HERD_SIMPLE_CODEC(glm::vec4, Vec4, "vec4", v.vector)
HERD_SIMPLE_CODEC(Color, Color, "colour", Color(v.vector))
#undef HERD_SIMPLE_CODEC

template <class F>
requires std::is_floating_point_v<F>
struct FieldCodec<F> {
    static constexpr bool kSupported = true;
    static constexpr bool kMayHoldRefs = false;
    static const TypeDesc& Desc() {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = FieldKind::Float;
            d.name = sizeof(F) == sizeof(float) ? "float" : "double";
            d.singlePrecision = sizeof(F) == sizeof(float);
            return d;
        }();
        return desc;
    }
    static void Convert(const FieldValue& v, F& out, Fixup<F>&) { out = static_cast<F>(v.number); }
    static void Remap(F&, const ReferenceMap&) {}
};

template <class F>
requires(std::is_integral_v<F> && !std::is_same_v<F, bool> &&
         (std::is_signed_v<F> || sizeof(F) < sizeof(int64_t))) struct FieldCodec<F> {
    static constexpr bool kSupported = true;
    static constexpr bool kMayHoldRefs = false;
    static const TypeDesc& Desc() {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = FieldKind::Integer;
            d.name = "integer";
            d.minInt = static_cast<int64_t>(std::numeric_limits<F>::min());
            d.maxInt = static_cast<int64_t>(std::numeric_limits<F>::max());
            return d;
        }();
        return desc;
    }
    static void Convert(const FieldValue& v, F& out, Fixup<F>&) { out = static_cast<F>(v.integer); }
    static void Remap(F&, const ReferenceMap&) {}
};

template <field_detail::RegisteredEnum E>
struct FieldCodec<E> {
    static constexpr bool kSupported = true;
    static constexpr bool kMayHoldRefs = false;
    static const TypeDesc& Desc() {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = FieldKind::Enum;
            d.name = HerdEnumName(static_cast<E*>(nullptr));
            d.enumValues = HerdEnumValues(static_cast<E*>(nullptr));
            return d;
        }();
        return desc;
    }
    static void Convert(const FieldValue& v, E& out, Fixup<E>&) { out = static_cast<E>(v.integer); }
    static void Remap(E&, const ReferenceMap&) {}
};

template <>
struct FieldCodec<TemplateRef> {
    static constexpr bool kSupported = true;
    static constexpr bool kMayHoldRefs = false;
    static const TypeDesc& Desc() {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = FieldKind::TemplateRef;
            d.name = "template reference";
            return d;
        }();
        return desc;
    }
    static void Convert(const FieldValue& v, TemplateRef& out, Fixup<TemplateRef>&) {
        out = v.tmpl ? TemplateRef(v.text, v.tmpl) : TemplateRef();
    }
    static void Remap(TemplateRef&, const ReferenceMap&) {}
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr bool kSupported = true;
    static constexpr bool kMayHoldRefs = true;
    static const TypeDesc& Desc() {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = FieldKind::ObjectRef;
            d.name = "object reference";
            return d;
        }();
        return desc;
    }
    static void Convert(const FieldValue& v, Ref<GameObject>& out, Fixup<Ref<GameObject>>& fix) {
        out = {};
        if (v.integer < 0) return;
        const size_t index = static_cast<size_t>(v.integer);
        fix = [index](Ref<GameObject>& r, const InstanceTable& t) { r = Ref<GameObject>(t.objects[index]); };
    }
    static void Remap(Ref<GameObject>& r, const ReferenceMap& map) {
        if (GameObject* o = r.Get()) r = Ref<GameObject>(map.Map(o));
    }
};

template <class X>
requires std::is_base_of_v<Component, X>
struct FieldCodec<Ref<X>> {
    static constexpr bool kSupported = true;
    static constexpr bool kMayHoldRefs = true;
    static const TypeDesc& Desc() {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = FieldKind::ComponentRef;
            d.name = DemangledTypeName(typeid(X)) + " reference";
            d.accepts = &field_detail::Accepts<X>;
            return d;
        }();
        return desc;
    }
    static void Convert(const FieldValue& v, Ref<X>& out, Fixup<Ref<X>>& fix) {
        out = {};
        if (v.integer < 0) return;
        const size_t index = static_cast<size_t>(v.integer);
        fix = [index](Ref<X>& r, const InstanceTable& t) { r = Ref<X>(dynamic_cast<X*>(t.components[index])); };
    }
    static void Remap(Ref<X>& r, const ReferenceMap& map) {
        // The copy has the original's own type, so the downcast is exact.
        if (X* c = r.Get()) r = Ref<X>(static_cast<X*>(map.Map(static_cast<Component*>(c))));
    }
};

template <class E>
requires FieldCodec<E>::kSupported struct FieldCodec<std::vector<E>> {
    static constexpr bool kSupported = true;
    static constexpr bool kMayHoldRefs = FieldCodec<E>::kMayHoldRefs;
    static const TypeDesc& Desc() {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = FieldKind::List;
            d.element = &FieldCodec<E>::Desc();
            d.name = "list of " + d.element->name;
            return d;
        }();
        return desc;
    }
    static void Convert(const FieldValue& v, std::vector<E>& out, Fixup<std::vector<E>>& fix) {
        out.assign(v.items.size(), E{});
        [[maybe_unused]] std::vector<std::pair<size_t, Fixup<E>>> fixes;
        for (size_t i = 0; i < v.items.size(); ++i) {
            E element{};
            Fixup<E> f;
            FieldCodec<E>::Convert(v.items[i], element, f);
            out[i] = std::move(element);
            if constexpr (kMayHoldRefs) {
                if (f) fixes.emplace_back(i, std::move(f));
            }
        }
        if constexpr (kMayHoldRefs) {
            if (fixes.empty()) return;
            fix = [fixes = std::move(fixes)](std::vector<E>& list, const InstanceTable& t) {
                for (const auto& [i, f] : fixes) f(list[i], t);
            };
        }
    }
    static void Remap(std::vector<E>& list, const ReferenceMap& map) {
        if constexpr (kMayHoldRefs) {
            for (E& e : list) FieldCodec<E>::Remap(e, map);
        }
    }
};

template <field_detail::RegisteredRecord R>
struct FieldCodec<R> {
    static constexpr bool kSupported = true;
    static constexpr bool kMayHoldRefs = true;  // not known before the record is described
    static const TypeDesc& Desc() {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = FieldKind::Record;
            d.name = DemangledTypeName(typeid(R));
            d.record = []() -> const RecordInfo& { return field_detail::RecordData<R>::Get().info; };
            return d;
        }();
        return desc;
    }
    static void Convert(const FieldValue& v, R& out, Fixup<R>& fix) {
        const auto& data = field_detail::RecordData<R>::Get();
        out = R{};
        std::vector<Fixup<R>> fixes;
        for (const FieldValue& item : v.items) {
            Fixup<R> f;
            data.convert[item.field](item, out, f);
            if (f) fixes.push_back(std::move(f));
        }
        if (fixes.empty()) return;
        fix = [fixes = std::move(fixes)](R& r, const InstanceTable& t) {
            for (const auto& f : fixes) f(r, t);
        };
    }
    static void Remap(R& r, const ReferenceMap& map) {
        for (const auto& remap : field_detail::RecordData<R>::Get().remap) remap(r, map);
    }
};

// Everything the template reader knows about one component type.
struct ComponentInfo {
    std::string name;  // the name templates use
    const ComponentType* type = nullptr;
    RecordInfo fields;
    // Per field: turns a checked value into the step that sets it on a new instance.
    std::vector<std::function<ComponentOp(const FieldValue&)>> prepare;
    const std::type_info* pointerType = nullptr;  // of a pointer to the type
    void (*throwPointer)() = nullptr;             // throws a null pointer of the type
};

// The builder a registration block fills: `r.Field(name, &Type::member)`.
template <class T>
class Fields {
public:
    template <class F, class C>
    requires std::is_base_of_v<C, T> Fields& Field(std::string name, F C::*member);
    // Marks the field registered last as required (see FieldInfo).
    Fields& Required() {
        if (!info_->fields.empty()) info_->fields.back().required = true;
        return *this;
    }

private:
    friend class ComponentRegistry;
    friend struct field_detail::RecordData<T>;
    Fields() = default;

    RecordInfo* info_ = nullptr;
    std::vector<std::function<ComponentOp(const FieldValue&)>>* prepare_ = nullptr;
    std::vector<CopyFn>* copies_ = nullptr;   // null: the type's copy steps exist already
    std::vector<RemapFn>* remaps_ = nullptr;  // null like copies_
    std::vector<std::function<void(const FieldValue&, T&, Fixup<T>&)>>* convert_ = nullptr;
    std::vector<std::function<void(T&, const ReferenceMap&)>>* recordRemaps_ = nullptr;
    bool duplicate_ = false;
};

class ComponentRegistry {
public:
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The registry the game's types fill (HERD_COMPONENT) and templates use by default.
    static ComponentRegistry& Global();

    // Registers T under `name`, its fields listed by `describe(Fields<T>&)`. A name that
    // is taken already is refused with an error line. The first registration of a type
    // also decides what World::Instantiate copies: exactly its registered fields, with
    // the handles among them repointed into the copied tree.
    template <class T, class Describe>
    bool Register(std::string name, Describe&& describe);
    // Under the type's own name, with the fields of its HERD_COMPONENT block.
    template <class T>
    bool Register();

    const ComponentInfo* Find(std::string_view name) const;
    std::vector<const ComponentInfo*> All() const;  // by name

    // A template whose path starts with `pathPrefix` is refused unless its root object
    // carries the component registered as `component`; `kind` names such templates in
    // the error ("a stage template needs a StageManager component on its root"). A
    // second rule for the same prefix is refused with an error line.
    struct RootRule {
        std::string pathPrefix;
        std::string component;
        std::string kind;
    };
    bool RequireOnRoot(std::string pathPrefix, std::string component, std::string kind);
    const std::vector<RootRule>& RootRules() const { return rootRules_; }

private:
    bool Add(std::unique_ptr<ComponentInfo> info);
    std::map<std::string, std::unique_ptr<ComponentInfo>, std::less<>> types_;
    std::vector<RootRule> rootRules_;
};

namespace field_detail {

template <class X>
bool Accepts(const ComponentInfo& info) {
    // A thrown T* is caught as X* exactly when X is a public base of T (or T itself):
    // the one check of derivation C++ offers between two types met only at run time.
#if defined(__GLIBCXX__)
    // The library's own test of whether a catch takes a throw, asked without throwing: a
    // throw reads the unwind tables, half a megabyte of the executable that a run would
    // otherwise never bring into memory.
    void* thrown = nullptr;
    return typeid(X*).__do_catch(info.pointerType, &thrown, 1);
#else
    try {
        info.throwPointer();
    } catch (X*) {
        return true;
    } catch (...) {}
    return false;
#endif
}

template <class T>
bool& CopyStepsInstalled() {
    static bool installed = false;
    return installed;
}

void ReportDuplicateField(const std::string& owner, const std::string& field);

template <class R>
struct RecordData {
    RecordInfo info;
    std::vector<std::function<void(const FieldValue&, R&, Fixup<R>&)>> convert;
    std::vector<std::function<void(R&, const ReferenceMap&)>> remap;

    static const RecordData& Get() {
        static const RecordData data = [] {
            RecordData d;
            d.info.name = DemangledTypeName(typeid(R));
            Fields<R> f;
            f.info_ = &d.info;
            f.convert_ = &d.convert;
            f.recordRemaps_ = &d.remap;
            HerdDescribe(f);
            return d;
        }();
        return data;
    }
};

}  // namespace field_detail

template <class T>
template <class F, class C>
requires std::is_base_of_v<C, T> Fields<T>
&Fields<T>::Field(std::string name, F C::*member) {
    static_assert(FieldCodec<F>::kSupported,
                  "unsupported field type: use bool, an integer, float, double, std::string, glm::vec2/3/4, "
                  "Color, Ref<...>, TemplateRef, a HERD_ENUM enumeration, a HERD_RECORD record, or a std::vector "
                  "of these");
    if (info_->Find(name) >= 0) {
        field_detail::ReportDuplicateField(info_->name, name);
        return *this;
    }
    info_->fields.push_back({name, &FieldCodec<F>::Desc()});
    if constexpr (std::is_base_of_v<Component, T>) {
        prepare_->push_back([member](const FieldValue& v) -> ComponentOp {
            F value{};
            Fixup<F> fix;
            FieldCodec<F>::Convert(v, value, fix);
            return [member, value = std::move(value), fix = std::move(fix)](Component& c, const InstanceTable& t) {
                F& field = static_cast<T&>(c).*member;
                field = value;
                if (fix) fix(field, t);
            };
        });
        if (copies_) {
            copies_->push_back([member](Component& copy, const Component& original) {
                static_cast<T&>(copy).*member = static_cast<const T&>(original).*member;
            });
        }
        if (remaps_ && FieldCodec<F>::kMayHoldRefs) {
            remaps_->push_back([member](Component& c, const ReferenceMap& map) {
                FieldCodec<F>::Remap(static_cast<T&>(c).*member, map);
            });
        }
    } else {
        convert_->push_back([member](const FieldValue& v, T& record, Fixup<T>& fix) {
            Fixup<F> f;
            FieldCodec<F>::Convert(v, record.*member, f);
            if (f) fix = [member, f = std::move(f)](T& r, const InstanceTable& t) { f(r.*member, t); };
        });
        if (FieldCodec<F>::kMayHoldRefs) {
            recordRemaps_->push_back(
                [member](T& record, const ReferenceMap& map) { FieldCodec<F>::Remap(record.*member, map); });
        }
    }
    return *this;
}

template <class T, class Describe>
bool ComponentRegistry::Register(std::string name, Describe&& describe) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered; records use HERD_RECORD");
    static_assert(std::is_default_constructible_v<T> && !std::is_abstract_v<T>,
                  "a template makes components with their default constructor");
    auto info = std::make_unique<ComponentInfo>();
    info->name = std::move(name);
    info->fields.name = info->name;
    info->type = &ComponentTypeOf<T>();
    info->pointerType = &typeid(T*);
    info->throwPointer = []() { throw static_cast<T*>(nullptr); };
    std::vector<CopyFn> copies;
    std::vector<RemapFn> remaps;
    Fields<T> fields;
    fields.info_ = &info->fields;
    fields.prepare_ = &info->prepare;
    const bool firstOfType = !field_detail::CopyStepsInstalled<T>();
    fields.copies_ = firstOfType ? &copies : nullptr;
    fields.remaps_ = firstOfType ? &remaps : nullptr;
    describe(fields);
    if (!Add(std::move(info))) return false;
    if (firstOfType) {
        field_detail::CopyStepsInstalled<T>() = true;
        ComponentType& type = ComponentTypeOf<T>();
        for (auto& c : copies) type.copyFields.push_back(std::move(c));
        for (auto& r : remaps) type.remapReferences.push_back(std::move(r));
    }
    return true;
}

template <class T>
bool ComponentRegistry::Register() {
    return Register<T>(ComponentTypeOf<T>().name, [](Fields<T>& f) { HerdDescribe(f); });
}

#define HERD_DETAIL_CONCAT2(a, b) a##b
#define HERD_DETAIL_CONCAT(a, b) HERD_DETAIL_CONCAT2(a, b)

// In a component's .cpp, inside its namespace; the block body lists the fields.
#define HERD_COMPONENT(Type)                                                           \
    void HerdDescribe(::herd::Fields<Type>& r);                                        \
    [[maybe_unused]] static const bool HERD_DETAIL_CONCAT(herdRegistered_, __LINE__) = \
        ::herd::ComponentRegistry::Global().Register<Type>();                          \
    void HerdDescribe([[maybe_unused]] ::herd::Fields<Type>& r)

// In the header of a plain record type, inside its namespace.
#define HERD_RECORD(Type) inline void HerdDescribe([[maybe_unused]] ::herd::Fields<Type>& r)

// Lets the registration block of Type reach its private fields; put it in the class.
#define HERD_FIELD_ACCESS(Type) friend void HerdDescribe(::herd::Fields<Type>& r)

// Beside an enumeration, inside its namespace: HERD_ENUM(AnimalType, {{"Cat", 0}, {"Dog", 2}});
#define HERD_ENUM(Type, ...)                                          \
    inline const char* HerdEnumName(Type*) { return #Type; }          \
    inline std::span<const ::herd::EnumEntry> HerdEnumValues(Type*) { \
        static constexpr ::herd::EnumEntry values[] = __VA_ARGS__;    \
        return values;                                                \
    }                                                                 \
    static_assert(std::is_enum_v<Type>, "HERD_ENUM describes an enumeration")

}  // namespace herd
