#pragma once

#include <cstddef>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace dovren::core {

// A long text with a few of its parts replaced, read through an iterator in place: the text is
// not copied whole for the sake of a few changes. It refers to the text, which must outlive it.
class PatchedText {
  public:
    // Appends a part of the original text.
    void keep(std::string_view part) {
        if (!part.empty()) {
            pieces_.push_back(part);
        }
    }
    // Appends a text of its own.
    void add(std::string text) {
        if (!text.empty()) {
            replacements_.push_back(std::move(text));
            pieces_.push_back(replacements_.back());
        }
    }

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        Iterator() = default;
        Iterator(const std::vector<std::string_view>* pieces, std::size_t piece)
            : pieces_(pieces), piece_(piece) {
            enter();
        }
        reference operator*() const { return *at_; }
        Iterator& operator++() {
            if (++at_ == end_) {
                ++piece_;
                enter();
            }
            return *this;
        }
        Iterator operator++(int) {
            auto before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const {
            return piece_ == other.piece_ && at_ == other.at_;
        }

      private:
        void enter() {
            const bool inside = piece_ < pieces_->size();
            at_ = inside ? (*pieces_)[piece_].data() : nullptr;
            end_ = inside ? at_ + (*pieces_)[piece_].size() : nullptr;
        }

        const std::vector<std::string_view>* pieces_ = nullptr;
        std::size_t piece_ = 0;
        const char* at_ = nullptr;
        const char* end_ = nullptr;
    };

    Iterator begin() const { return {&pieces_, 0}; }
    Iterator end() const { return {&pieces_, pieces_.size()}; }

  private:
    std::deque<std::string> replacements_;
    std::vector<std::string_view> pieces_;
};

}  // namespace dovren::core
