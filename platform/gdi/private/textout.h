// Shown texts inside the platform: the mnemonic prefixes, as DrawText, the controls and the menus read them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace telva {

// A text with its mnemonic prefixes taken out: "&&" shows as "&", a lone "&"
// marks the character after it and is not shown.
struct MnemonicText {
  std::string shown;
  std::vector<std::size_t> marks;  // byte offsets in `shown` of the marked characters, in order
};

// What a lone "&" at the very end, with nothing after it to mark, becomes:
// DrawText shows it, the controls' texts drop it.
enum class TrailingAmpersand { Shown, Dropped };

MnemonicText StripMnemonics(std::string_view text, TrailingAmpersand trailing);

}  // namespace telva
