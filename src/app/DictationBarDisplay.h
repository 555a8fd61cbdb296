#pragma once

namespace dovren {

// The floating dictation bar as the controller uses it.
class DictationBarDisplay {
  public:
    virtual ~DictationBarDisplay() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
};

}  // namespace dovren
