#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/FieldReaders.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneObject.h"
#include "engine/script/Uses.h"

namespace cake {

class Script;

// Builds the class table of a component or script class T:
//
//     static const ClassInfo info = ClassTable<SceneSwitch>("SceneSwitch")
//         .field("time", &SceneSwitch::time)
//         .handler("Switch", &SceneSwitch::Switch)
//         .build();
template <class T>
class ClassTable {
  public:
    explicit ClassTable(std::string name) {
        info_.name = std::move(name);
        info_.create = [] { return std::unique_ptr<Component>(new T()); };
        info_.isScript = std::is_base_of_v<Script, T>;
        // A live object is copied with its components as they are now; a class that cannot be
        // copied says so when a copy is asked for.
        if constexpr (std::is_copy_constructible_v<T>)
            info_.clone = [](const Component& c) {
                return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
            };
    }

    ClassTable& field(const std::string& name, int T::*m) {
        return add(name, "int", m, fields::readInt);
    }
    ClassTable& field(const std::string& name, float T::*m) {
        return add(name, "float", m, fields::readFloat);
    }
    ClassTable& field(const std::string& name, bool T::*m) {
        return add(name, "bool", m, fields::readBool);
    }
    ClassTable& field(const std::string& name, std::string T::*m) {
        return add(name, "string", m, fields::readString);
    }
    ClassTable& field(const std::string& name, Vec3 T::*m) {
        return add(name, "vector", m, fields::readVec3);
    }
    ClassTable& field(const std::string& name, Vec2 T::*m) {
        return add(name, "vector2", m, fields::readVec2);
    }
    ClassTable& field(const std::string& name, Color T::*m) {
        return add(name, "colour", m, fields::readColor);
    }
    // Object fields are references that know when their object is gone; a copy of a live object
    // points its references into the copied tree at the copies.
    ClassTable& field(const std::string& name, ObjectRef T::*m) {
        add(name, "object", m, fields::readObject);
        info_.fields[name].remap = [m](Component& c, const ObjectRemap& to) {
            auto& ref = static_cast<T&>(c).*m;
            ref = to(ref.get());
        };
        return *this;
    }
    ClassTable& field(const std::string& name, std::vector<ObjectRef> T::*m) {
        add(name, "object list", m, fields::readObjects);
        info_.fields[name].remap = [m](Component& c, const ObjectRemap& to) {
            for (auto& ref : static_cast<T&>(c).*m) ref = to(ref.get());
        };
        return *this;
    }
    ClassTable& field(const std::string& name, std::vector<std::string> T::*m) {
        return add(name, "string list", m, fields::readStrings);
    }
    ClassTable& image(const std::string& name, std::string T::*m) {
        return add(name, "image", m, fields::readImage);
    }
    ClassTable& images(const std::string& name, std::vector<std::string> T::*m) {
        return add(name, "image list", m, fields::readImages);
    }
    ClassTable& sound(const std::string& name, std::string T::*m) {
        return add(name, "sound", m, fields::readSound);
    }
    template <class E>
    ClassTable& enumeration(const std::string& name, E T::*m, std::vector<std::string> names) {
        info_.fields[name] =
            FieldInfo{"enum", [m, names](Component& c, const nlohmann::json& v, FieldContext& ctx) {
                          static_cast<T&>(c).*m = static_cast<E>(fields::readEnum(v, names, ctx));
                      }};
        return *this;
    }
    // A field of a type the core does not know, read by the given reader (an easing, a loop type).
    template <class V, class R>
    ClassTable& field(const std::string& name, const char* kind, V T::*m, R reader) {
        return add(name, kind, m, reader);
    }
    // A field whose reading the class does itself (a list of clips, a curve, ...).
    ClassTable& custom(const std::string& name, std::string kind,
                       std::function<void(T&, const nlohmann::json&, FieldContext&)> read) {
        info_.fields[name] = FieldInfo{
            std::move(kind), [read](Component& c, const nlohmann::json& v, FieldContext& ctx) {
                read(static_cast<T&>(c), v, ctx);
            }};
        return *this;
    }

    ClassTable& handler(const std::string& name, void (T::*m)()) {
        info_.handlers[name] =
            HandlerInfo{[m](Component& c, std::optional<int>) { (static_cast<T&>(c).*m)(); }};
        return *this;
    }
    ClassTable& handler(const std::string& name, void (T::*m)(int)) {
        info_.handlers[name] = HandlerInfo{[m](Component& c, std::optional<int> arg) {
            (static_cast<T&>(c).*m)(arg.value_or(0));
        }};
        return *this;
    }
    ClassTable& routine(const std::string& name, TimedRoutine (T::*m)()) {
        info_.routines[name] = RoutineInfo{
            [m](Component& c, std::optional<int>) { return (static_cast<T&>(c).*m)(); }};
        return *this;
    }
    ClassTable& routine(const std::string& name, TimedRoutine (T::*m)(int)) {
        info_.routines[name] = RoutineInfo{[m](Component& c, std::optional<int> arg) {
            return (static_cast<T&>(c).*m)(arg.value_or(0));
        }};
        return *this;
    }
    // An object of the scene the script works with: the scene file must have it, with the
    // component U (any object, for SceneObject).
    template <class U, class B>
    ClassTable& uses(const std::string& name, Uses<U> B::*m) {
        return declare(name, m, false);
    }
    // One it works with that the scene file need not have: the script makes it itself, or a kept
    // object brings it along from the scene before.
    template <class U, class B>
    ClassTable& keeps(const std::string& name, Uses<U> B::*m) {
        return declare(name, m, true);
    }

    // A script class this one attaches to objects in play (the bite input once the greeting is
    // over): a scene that has this class must have that one's objects too.
    ClassTable& attaches(const ClassInfo& script) {
        info_.attaches.push_back(&script);
        return *this;
    }

    ClassTable& validate(std::function<void(const T&, FieldContext&)> check) {
        info_.validate = [check](const Component& c, FieldContext& ctx) {
            check(static_cast<const T&>(c), ctx);
        };
        return *this;
    }

    ClassInfo build() { return std::move(info_); }

  private:
    // B: T itself, or the base class that holds the member.
    template <class U, class B>
    ClassTable& declare(const std::string& name, Uses<U> B::*m, bool kept) {
        static_assert(std::is_base_of_v<B, T>);
        UseInfo use;
        use.name = name;
        use.kept = kept;
        if constexpr (std::is_same_v<U, SceneObject>) {
            use.type = "object";
            use.fits = [](const SceneObject&) { return true; };
        } else {
            use.type = U::classInfo().name;
            use.fits = [](const SceneObject& o) { return o.get<U>() != nullptr; };
        }
        // The name lives as long as the class table, which outlives every script made from it.
        auto stored = std::make_shared<const std::string>(name);
        use.bind = [m, stored](Component& c) {
            auto& script = static_cast<T&>(c);
            (script.*m).bind(script, *stored);
        };
        info_.uses.push_back(std::move(use));
        return *this;
    }

    template <class V, class R>
    ClassTable& add(const std::string& name, const char* kind, V T::*m, R reader) {
        info_.fields[name] =
            FieldInfo{kind, [m, reader](Component& c, const nlohmann::json& v, FieldContext& ctx) {
                          static_cast<T&>(c).*m = reader(v, ctx);
                      }};
        return *this;
    }

    ClassInfo info_;
};

}  // namespace cake
