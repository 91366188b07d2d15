#include "game/effects/Click_Particle_Script.h"

#include "engine/core/ClassTable.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"

namespace cake {

const ClassInfo& Click_Particle_Script::classInfo() {
    static const ClassInfo info = ClassTable<Click_Particle_Script>("Click_Particle_Script")
                                      .field("mousex", &Click_Particle_Script::mousex)
                                      .field("mousey", &Click_Particle_Script::mousey)
                                      .field("mouseposition", &Click_Particle_Script::mouseposition)
                                      // Scenes without the emitter (the menus) get no sparkle.
                                      .keeps("EatParticls", &Click_Particle_Script::sparkle)
                                      .build();
    return info;
}

void Click_Particle_Script::start() {
    keepAcrossLoads(object());
}

void Click_Particle_Script::update() {
    // Only the frame the finger lands; holding or dragging starts nothing more.
    if (!input().pointerDown()) return;
    Vec2 screen = input().pointerScreen();
    mousex = screen.x;
    mousey = screen.y;
    Vec3 world = camera().screenToWorld({mousex, mousey, 0});
    mouseposition = {world.x, world.y};
    SceneObject* at = sparkle.findObject();
    if (!at) return;
    // The local position on purpose: under a parent, the burst is offset by the parent's placing.
    at->setLocalPosition({mouseposition.x, mouseposition.y, 0});
    sparkle->play();
}

}  // namespace cake
