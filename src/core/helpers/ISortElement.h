#pragma once

namespace vm {

/// An element that orders itself against another of its kind: the order `Helper::ShellSort` sorts by.
template <class T>
class ISortElement {
  public:
    virtual ~ISortElement() = default;
    /// Whether this element comes strictly before `other`.
    virtual bool CheckIfLessThen(const T& other) const = 0;

  protected:
    ISortElement() = default;
    ISortElement(const ISortElement&) = default;
    ISortElement& operator=(const ISortElement&) = default;
};

}  // namespace vm
