#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/ClassTable.h"
#include "engine/script/Script.h"
#include "engine/tween/TweenFields.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

// What the helper splashes share: a scene author sets up one tween of a prop by fields alone,
// and when the prop starts it sends that one request for itself. Kind is the splash itself; it
// says which of its fields is the target (`targetField`) and how that target becomes a request
// in the to form and in the from form (`toForm`, `fromForm`).
template <class Kind>
class HelperSplash : public Script {
  public:
    // Anything but From (1) counts as the to form.
    enum class ToTransform : int { To, From };

    Ease EaseType = Ease::Linear;
    LoopType loopType = LoopType::None;
    ToTransform toTransform = ToTransform::To;
    float time = 1;
    float delay = 0;

    void start() override { PlayTween(); }
    void PlayTween() { tweens().run(object(), request(target()).looping(loopType)); }

  protected:
    // The class table of the shared fields and handler; `forms` names the to form and the from
    // form in scene files. The kind adds what only it has.
    static ClassTable<Kind> table(std::string name, std::vector<std::string> forms,
                                  const std::string& targetName) {
        ClassTable<Kind> t(std::move(name));
        t.field("EaseType", "easing", own(&HelperSplash::EaseType), fields::readEase)
            .field("loopType", "loop type", own(&HelperSplash::loopType), fields::readLoopType)
            .enumeration("toTransform", own(&HelperSplash::toTransform), std::move(forms))
            .field(targetName, Kind::targetField)
            .field("time", own(&HelperSplash::time))
            .field("delay", own(&HelperSplash::delay))
            .handler("PlayTween", own(&HelperSplash::PlayTween));
        return t;
    }

    // The request without its loop.
    TweenRequest request(Vec3 at) const {
        auto r = toTransform == ToTransform::From ? Kind::fromForm(at) : Kind::toForm(at);
        return r.time(time).after(delay).easing(EaseType);
    }
    Vec3 target() const { return static_cast<const Kind&>(*this).*Kind::targetField; }

  private:
    // The class table addresses every field as a member of the kind.
    template <class M>
    static M Kind::*own(M HelperSplash::*m) {
        return m;
    }
};

}  // namespace cake
