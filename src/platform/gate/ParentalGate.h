#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/services/Links.h"

namespace cake {

// A gate for grown-ups in front of every link out of the game. It covers the scene with a
// question written out in words ("What is seven plus five?") and four numbers to choose from; a
// child who cannot read yet cannot pass it by chance more than once in a while, and a wrong
// answer, the close button or the back key sends the child straight back to the game. Only the
// right answer hands the address to the system. The scene goes on running underneath.
class ParentalGate : public LinkGate, public Engine::FrameStage {
public:
    explicit ParentalGate(Engine& engine) : engine_(engine) {}

    void ask(const std::string& url, std::function<void(bool passed)> done) override;
    // Runs at the very start of the frame, before touch routing: while the gate is open, it takes
    // every touch and the back key for itself.
    void run(Engine& engine) override;

    bool open() const { return root_ != nullptr; }
    int answer() const { return answer_; }
    static constexpr const char* kRootName = "ParentalGate";
    static constexpr int kChoices = 4;
    static std::string numberInWords(int n);  // 0..20

private:
    void build();
    void close(bool passed);

    Engine& engine_;
    SceneObject* root_ = nullptr;
    std::string url_;
    std::function<void(bool)> done_;
    int answer_ = 0;
    std::vector<int> choices_;
};

}  // namespace cake
