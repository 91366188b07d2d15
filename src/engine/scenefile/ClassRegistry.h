#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassInfo.h"

namespace cake {

// Every component and script class a scene file may name. Filled from one explicit list at
// start-up.
class ClassRegistry {
  public:
    void add(const ClassInfo& info) { classes_[info.name] = &info; }
    const ClassInfo* find(std::string_view name) const {
        auto it = classes_.find(name);
        return it == classes_.end() ? nullptr : it->second;
    }
    std::vector<const ClassInfo*> all() const {
        std::vector<const ClassInfo*> out;
        for (auto& [_, c] : classes_) out.push_back(c);
        return out;
    }

  private:
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

}  // namespace cake
