#pragma once

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>
#include <utility>

namespace dovren {

// Every symbol the windows draw. Each has a drawing of its own (SymbolIcons.cpp), so a symbol
// shows also where the desktop has no icon theme.
inline constexpr std::array<std::string_view, 38> kSymbolNames = {
    "rectangle.grid.2x2",
    "mic",
    "mic.fill",
    "brain.head.profile",
    "keyboard",
    "doc.text.magnifyingglass",
    "arrow.triangle.2.circlepath",
    "text.badge.checkmark",
    "character.textbox",
    "cpu",
    "accessibility",
    "waveform",
    "waveform.circle.fill",
    "arrow.down.app",
    "checkmark.circle.fill",
    "checkmark",
    "info.circle",
    "command",
    "command.circle.fill",
    "trash",
    "magnifyingglass",
    "xmark.circle",
    "xmark.circle.fill",
    "text.bubble",
    "doc.on.doc",
    "text.word.spacing",
    "text.book.closed",
    "text.quote",
    "plus",
    "pencil",
    "eye",
    "eye.slash",
    "chevron.up",
    "chevron.down",
    "lock.shield",
    "arrow.right",
    "list.bullet.rectangle",
    "lightbulb.fill",
};

constexpr bool isKnownSymbol(std::string_view name) {
    return std::find(kSymbolNames.begin(), kSymbolNames.end(), name) != kSymbolNames.end();
}

// The name of a symbol from the list above. A name is checked when the program is compiled, so
// that no window can ask for a symbol that has no drawing.
class SymbolName {
  public:
    consteval SymbolName(const char* name) : name_(name) {
        if (!isKnownSymbol(name_)) {
            throw "not a symbol of kSymbolNames";  // stops the compilation
        }
    }

    constexpr std::string_view view() const { return name_; }
    friend constexpr bool operator==(SymbolName a, std::string_view b) { return a.name_ == b; }
    friend std::ostream& operator<<(std::ostream& out, SymbolName symbol) {
        return out << symbol.name_;
    }

  private:
    std::string_view name_;
};

// kSymbolNames as symbol names, for code that goes through all of them.
inline constexpr auto kAllSymbols = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<SymbolName, sizeof...(I)>{SymbolName(kSymbolNames[I].data())...};
}
(std::make_index_sequence<kSymbolNames.size()>());

}  // namespace dovren
