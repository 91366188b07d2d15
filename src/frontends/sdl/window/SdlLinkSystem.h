#pragma once

#include "engine/services/Links.h"

namespace cake {

class Log;

// Hands an address to the system's browser or store app. Links has already made sure it is an
// http or https address and passed the grown-up gate.
class SdlLinkSystem : public LinkSystem {
  public:
    explicit SdlLinkSystem(Log& log) : log_(log) {}
    void open(const std::string& url) override;

  private:
    Log& log_;
};

}  // namespace cake
