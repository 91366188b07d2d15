#pragma once

#include "engine/script/Script.h"

namespace cake {

// A rocking swing: when the prop starts it tips over to -rotationvalue degrees and then rocks
// between that and rotationvalue, `time` s each way, for as long as it lives.
class Rotation : public Script {
  public:
    static const ClassInfo& classInfo();

    float rotationvalue = -15;  // degrees about the depth axis
    float time = 0.5f;

    void start() override;
};

}  // namespace cake
