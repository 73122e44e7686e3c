#include "framework/picture_formats.h"

#include <algorithm>
#include <functional>

namespace vek::framework {
namespace {

// A cursor over the bytes that fails, and stays failed, on reading past the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : m_data(data) {}
  bool ok() const { return m_ok; }
  bool AtEnd() const { return m_at >= m_data.size(); }
  std::size_t Left() const { return m_ok ? m_data.size() - m_at : 0; }

  std::uint8_t Byte() {
    if (!Need(1)) return 0;
    return m_data[m_at++];
  }
  std::uint16_t Word() {
    if (!Need(2)) return 0;
    std::uint16_t value = static_cast<std::uint16_t>(m_data[m_at] | (m_data[m_at + 1] << 8));
    m_at += 2;
    return value;
  }
  std::uint32_t Dword() {
    std::uint32_t low = Word();
    std::uint32_t high = Word();
    return low | (high << 16);
  }
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    if (!Need(count)) return {};
    std::span<const std::uint8_t> bytes = m_data.subspan(m_at, count);
    m_at += count;
    return bytes;
  }
  void Skip(std::size_t count) { Bytes(count); }

 private:
  bool Need(std::size_t count) {
    if (!m_ok || m_data.size() - m_at < count) m_ok = false;
    return m_ok;
  }
  std::span<const std::uint8_t> m_data;
  std::size_t m_at = 0;
  bool m_ok = true;
};

// Data sub-blocks up to the empty one, each given to `take` when there is one.
bool SubBlocks(Reader& in, const std::function<void(std::span<const std::uint8_t>)>& take = nullptr) {
  for (;;) {
    std::uint8_t size = in.Byte();
    if (!in.ok()) return false;
    if (size == 0) return true;
    std::span<const std::uint8_t> bytes = in.Bytes(size);
    if (!in.ok()) return false;
    if (take) take(bytes);
  }
}

// A comment's text, control characters as blanks, as far as kMaxGifComment.
bool CommentBlocks(Reader& in, std::string* out) {
  return SubBlocks(in, [out](std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes)
      if (out->size() < kMaxGifComment) out->push_back(b < 0x20 || b == 0x7F ? ' ' : static_cast<char>(b));
  });
}

// The bytes of data sub-blocks, joined.
bool DataBlocks(Reader& in, std::vector<std::uint8_t>* out) {
  return SubBlocks(in, [out](std::span<const std::uint8_t> bytes) { out->insert(out->end(), bytes.begin(), bytes.end()); });
}

std::size_t ColourTableBytes(std::uint8_t packed) { return (packed & 0x80) ? 3u * (2u << (packed & 0x07)) : 0; }

std::vector<std::uint32_t> ColourTable(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint32_t> colours;
  for (std::size_t at = 0; at + 3 <= bytes.size(); at += 3)
    colours.push_back(static_cast<std::uint32_t>(bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2]));
  return colours;
}

// Codes of a varying width, least significant bit first.
class CodeReader {
 public:
  explicit CodeReader(const std::vector<std::uint8_t>& data) : m_data(data) {}
  bool Next(int width, unsigned* code) {
    if (m_bit + static_cast<std::size_t>(width) > m_data.size() * 8) return false;
    unsigned value = 0;
    for (int i = 0; i < width; ++i, ++m_bit) value |= ((m_data[m_bit / 8] >> (m_bit % 8)) & 1u) << i;
    *code = value;
    return true;
  }

 private:
  const std::vector<std::uint8_t>& m_data;
  std::size_t m_bit = 0;
};

// The colour indices of an image's compressed data, at most `count` of them
// (fewer when the data ends early); false when a code names no entry yet.
bool Decompress(const std::vector<std::uint8_t>& data, int minimumCodeSize, std::size_t count,
                std::vector<std::uint8_t>* out) {
  constexpr unsigned kMaxCodes = 4096;
  const unsigned clear = 1u << minimumCodeSize, end = clear + 1;
  // An entry is the one it extends and one index more.
  struct Entry {
    std::uint16_t prefix;
    std::uint16_t length;
    std::uint8_t last;
    std::uint8_t first;
  };
  std::vector<Entry> table(kMaxCodes);
  for (unsigned i = 0; i < clear; ++i) table[i] = Entry{0, 1, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
  unsigned next = end + 1;
  int width = minimumCodeSize + 1;
  int previous = -1;
  // The indices of an entry at the end of what is out, as far as `count` reaches.
  auto emit = [&](unsigned code) {
    const std::size_t at = out->size(), length = table[code].length;
    out->resize(std::min(count, at + length));
    for (std::size_t k = length; k-- > 0; code = table[code].prefix)
      if (at + k < count) (*out)[at + k] = table[code].last;
  };
  CodeReader codes(data);
  unsigned code = 0;
  out->clear();
  while (out->size() < count && codes.Next(width, &code)) {
    if (code == clear) {
      next = end + 1;
      width = minimumCodeSize + 1;
      previous = -1;
      continue;
    }
    if (code == end) break;
    if (code > next || (code == next && previous < 0)) return false;
    std::uint8_t first = 0;
    if (code < next) {
      first = table[code].first;
      emit(code);
    } else {  // the entry being made now: the previous one and its own first index
      first = table[previous].first;
      emit(static_cast<unsigned>(previous));
      if (out->size() < count) out->push_back(first);
    }
    if (previous >= 0 && next < kMaxCodes) {
      const Entry& before = table[static_cast<unsigned>(previous)];
      table[next] = Entry{static_cast<std::uint16_t>(previous), static_cast<std::uint16_t>(before.length + 1), first,
                          before.first};
      ++next;
      if (next == (1u << width) && width < 12) ++width;
    }
    previous = static_cast<int>(code);
  }
  return true;
}

// The rows of an image in the order its data gives them.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
    for (int y = start; y < height; y += step) rows.push_back(y);
  return rows;
}

bool IsIconImage(std::span<const std::uint8_t> image) {
  Reader in(image);
  std::uint16_t reserved = in.Word(), type = in.Word(), count = in.Word();
  if (!in.ok() || reserved != 0 || (type != 1 && type != 2) || count == 0) return false;
  for (std::uint16_t i = 0; i < count; ++i) {
    in.Skip(8);
    std::uint32_t size = in.Dword(), offset = in.Dword();
    if (!in.ok() || size == 0 || offset < 6u + 16u * count || offset > image.size() || size > image.size() - offset)
      return false;
  }
  return true;
}

bool Tag(std::span<const std::uint8_t> bytes, const char* tag) {
  return bytes.size() == 4 && bytes[0] == tag[0] && bytes[1] == tag[1] && bytes[2] == tag[2] && bytes[3] == tag[3];
}

// The icon chunks of a "fram" list; -1 when one is not a cursor image.
int CountFrames(std::span<const std::uint8_t> list) {
  Reader in(list);
  int frames = 0;
  while (!in.AtEnd()) {
    std::span<const std::uint8_t> id = in.Bytes(4);
    std::uint32_t size = in.Dword();
    if (!in.ok() || size > in.Left()) return -1;
    std::span<const std::uint8_t> body = in.Bytes(size);
    if (size % 2 && !in.AtEnd()) in.Skip(1);
    if (!in.ok()) return -1;
    if (Tag(id, "icon")) {
      if (!IsIconImage(body)) return -1;
      ++frames;
    }
  }
  return frames;
}

bool ReadAnimated(std::span<const std::uint8_t> data, CursorFileInfo* info) {
  Reader in(data);
  in.Skip(4);  // "RIFF"
  std::uint32_t riffSize = in.Dword();
  if (!in.ok() || riffSize < 4 || riffSize > in.Left()) return false;
  Reader form(in.Bytes(riffSize));
  if (!Tag(form.Bytes(4), "ACON")) return false;
  bool header = false;
  std::uint32_t steps = 0;
  int frames = 0;
  while (!form.AtEnd()) {
    std::span<const std::uint8_t> id = form.Bytes(4);
    std::uint32_t size = form.Dword();
    if (!form.ok() || size > form.Left()) return false;
    std::span<const std::uint8_t> body = form.Bytes(size);
    if (size % 2 && !form.AtEnd()) form.Skip(1);
    if (!form.ok()) return false;
    if (Tag(id, "anih")) {
      Reader h(body);
      std::uint32_t headerSize = h.Dword(), count = h.Dword();
      steps = h.Dword();
      if (!h.ok() || size != 36 || headerSize != 36 || count == 0 || steps == 0) return false;
      header = true;
    } else if (Tag(id, "LIST") && size >= 4) {
      Reader list(body);
      if (!Tag(list.Bytes(4), "fram")) continue;
      int found = CountFrames(body.subspan(4));
      if (found < 0) return false;
      frames += found;
    }
  }
  if (!header || frames == 0) return false;
  info->animated = true;
  info->frames = frames;
  return true;
}

}  // namespace

bool ReadGifInfo(std::span<const std::uint8_t> data, GifInfo* info) {
  Reader in(data);
  std::span<const std::uint8_t> signature = in.Bytes(6);
  if (!in.ok() || signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F' || signature[3] != '8' ||
      (signature[4] != '7' && signature[4] != '9') || signature[5] != 'a')
    return false;
  GifInfo result;
  result.width = in.Word();
  result.height = in.Word();
  std::uint8_t packed = in.Byte();
  in.Skip(2);  // background colour, aspect ratio
  in.Skip(ColourTableBytes(packed));
  if (!in.ok() || result.width == 0 || result.height == 0) return false;
  bool haveComment = false;
  for (;;) {
    std::uint8_t block = in.Byte();
    if (!in.ok()) return false;
    if (block == 0x3B) break;  // the trailer
    if (block == 0x21) {
      std::uint8_t label = in.Byte();
      bool comment = label == 0xFE && !haveComment;
      if (!(comment ? CommentBlocks(in, &result.comment) : SubBlocks(in))) return false;
      haveComment |= comment;
    } else if (block == 0x2C) {
      in.Skip(8);  // position and size within the picture
      std::uint8_t imagePacked = in.Byte();
      in.Skip(ColourTableBytes(imagePacked));
      std::uint8_t codeSize = in.Byte();
      if (!in.ok() || codeSize < 2 || codeSize > 8) return false;
      if (!SubBlocks(in)) return false;
      ++result.frames;
    } else {
      return false;
    }
  }
  if (result.frames == 0) return false;
  *info = std::move(result);
  return true;
}

bool ReadGifPixels(std::span<const std::uint8_t> data, std::vector<std::uint32_t>* pixels) {
  GifInfo info;
  if (!ReadGifInfo(data, &info)) return false;
  const std::size_t width = static_cast<std::size_t>(info.width), height = static_cast<std::size_t>(info.height);
  if (width * height > kMaxGifPixels) return false;
  Reader in(data);
  in.Skip(10);  // signature and size
  std::uint8_t packed = in.Byte(), backgroundIndex = in.Byte();
  in.Skip(1);
  const std::vector<std::uint32_t> global = ColourTable(in.Bytes(ColourTableBytes(packed)));
  const std::uint32_t background = backgroundIndex < global.size() ? global[backgroundIndex] : 0;
  int transparent = -1;
  // ReadGifInfo found the blocks whole, an image among them.
  for (;;) {
    std::uint8_t block = in.Byte();
    if (block == 0x21) {
      std::uint8_t label = in.Byte();
      std::vector<std::uint8_t> body;
      if (!DataBlocks(in, &body)) return false;
      if (label == 0xF9 && body.size() >= 4) transparent = (body[0] & 1) ? body[3] : -1;
      continue;
    }
    if (block != 0x2C) return false;
    const int left = in.Word(), top = in.Word(), imageWidth = in.Word(), imageHeight = in.Word();
    const std::uint8_t imagePacked = in.Byte();
    std::vector<std::uint32_t> colours = ColourTable(in.Bytes(ColourTableBytes(imagePacked)));
    if (colours.empty()) colours = global;
    const int codeSize = in.Byte();
    std::vector<std::uint8_t> compressed;
    if (!in.ok() || colours.empty() || !DataBlocks(in, &compressed)) return false;
    const std::size_t count = static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight);
    std::vector<std::uint8_t> indices;
    if (count > kMaxGifPixels || !Decompress(compressed, codeSize, count, &indices)) return false;
    pixels->assign(width * height, background);
    const std::vector<int> rows = RowOrder(imageHeight, (imagePacked & 0x40) != 0);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const std::size_t x = static_cast<std::size_t>(left) + i % static_cast<std::size_t>(imageWidth);
      const std::size_t y = static_cast<std::size_t>(top) + static_cast<std::size_t>(rows[i / static_cast<std::size_t>(imageWidth)]);
      if (x >= width || y >= height || indices[i] == transparent || indices[i] >= colours.size()) continue;
      (*pixels)[y * width + x] = colours[indices[i]];
    }
    return true;
  }
}

bool ReadCursorFileInfo(std::span<const std::uint8_t> data, CursorFileInfo* info) {
  if (data.size() >= 4 && Tag(data.subspan(0, 4), "RIFF")) return ReadAnimated(data, info);
  Reader in(data);
  in.Skip(2);
  std::uint16_t type = in.Word();
  if (!in.ok() || type != 2 || !IsIconImage(data)) return false;
  info->animated = false;
  info->frames = 1;
  return true;
}

}  // namespace vek::framework
