/*
 * Turns drawn cairo surfaces, placed rectangles, key and text pairs and sound samples into the
 * contents of complete files, held in memory. Nothing here touches the disk or keeps state between
 * calls; the caller stores what is returned. PNG bytes arrive through a cairo callback, while WebP
 * needs the pixels converted to another layout first. The text formats are assembled in string
 * streams, and the sound file is built byte by byte.
 */
#include "encode.h"

#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace artgen {

namespace {

// Cairo may call this many times for one image, so each block is appended to the Bytes that
// `closure` points to.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Straight (not premultiplied) RGBA rows from a cairo ARGB32 surface.
std::vector<uint8_t> straightRgba(cairo_surface_t* surface) {
    // Pending drawing has to reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes, so the row is found on the byte pointer before the cast to
        // 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint8_t* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Undoes the premultiplication, with a / 2 added so that the division rounds to
            // nearest. The pixel 0x80400000 has alpha 128 and red 64: (64 * 255 + 64) / 128 = 128,
            // so it becomes 128, 0, 0, 128. Alpha 0 yields 0 instead of dividing by zero, and the
            // clamp stops a channel larger than its alpha from wrapping in eight bits.
            auto un = [a](uint32_t c) {
                return static_cast<uint8_t>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0);
            };
            o[0] = un((p >> 16) & 0xFF);
            o[1] = un((p >> 8) & 0xFF);
            o[2] = un(p & 0xFF);
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return rgba;
}

std::string braces(int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

// Covers the characters that matter in element text. Quotes pass unchanged, so the result is not
// meant for attribute values.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// Low byte first, whatever the byte order of the host: 0x1234 is stored as 34 12. put32 keeps the
// same order by sending its low half first.
void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Fixed notation with three decimals keeps exponents out of the JSON: 0.5 becomes 0.500.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

}  // namespace

Bytes encodePng(cairo_surface_t* surface) {
    Bytes out;
    cairo_surface_write_to_png_stream(surface, appendBytes, &out);
    return out;
}

// A negative quality selects lossless encoding. The row length is w * 4 because straightRgba packs
// its rows without gaps. The encoder reports failure as size 0, which gives an empty result.
Bytes encodeWebp(cairo_surface_t* surface, int quality) {
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::vector<uint8_t> rgba = straightRgba(surface);
    uint8_t* encoded = nullptr;
    size_t size = quality < 0 ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &encoded)
                              : WebPEncodeRGBA(rgba.data(), w, h, w * 4, static_cast<float>(quality), &encoded);
    Bytes out(encoded, encoded + size);
    // The buffer was allocated by the library and must go back to it; `out` already holds its own
    // copy.
    WebPFree(encoded);
    return out;
}

// Takes the frames by value, so sorting them leaves the caller's order alone. Sorting by name
// makes the text independent of the order in which the frames were placed.
std::string sheetPlist(std::vector<SheetFrame> frames, const std::string& textureFile, int width, int height) {
    std::sort(frames.begin(), frames.end(), [](const SheetFrame& a, const SheetFrame& b) { return a.name < b.name; });
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const SheetFrame& f : frames) {
        // A frame at 2,2 of 64 by 32 is written as {{2,2},{64,32}}. Frames are stored whole and
        // upright, hence the zero offset, no rotation, and a source size equal to the frame's own.
        o << "\t\t<key>" << xmlEscape(f.name) << "</key>\n\t\t<dict>\n"
          << "\t\t\t<key>frame</key>\n\t\t\t<string>{" << braces(f.x, f.y) << "," << braces(f.width, f.height)
          << "}</string>\n"
          << "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n"
          << "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
          << "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0}," << braces(f.width, f.height) << "}</string>\n"
          << "\t\t\t<key>sourceSize</key>\n\t\t\t<string>" << braces(f.width, f.height) << "</string>\n"
          << "\t\t</dict>\n";
    }
    o << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
      << "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
      << "\t\t<key>realTextureFileName</key>\n\t\t<string>" << xmlEscape(textureFile) << "</string>\n"
      << "\t\t<key>size</key>\n\t\t<string>" << braces(width, height) << "</string>\n"
      << "\t\t<key>textureFileName</key>\n\t\t<string>" << xmlEscape(textureFile) << "</string>\n"
      << "\t</dict>\n</dict>\n</plist>\n";
    return o.str();
}

std::string bitmapFontText(const std::string& face, int size, int lineHeight, int base, int scaleW, int scaleH,
                           const std::string& pageFile, const std::vector<FontGlyph>& glyphs) {
    std::ostringstream o;
    o << "info face=\"" << face << "\" size=" << size
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n"
      << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << scaleW << " scaleH=" << scaleH
      << " pages=1 packed=0\n"
      << "page id=0 file=\"" << pageFile << "\"\n"
      << "chars count=" << glyphs.size() << "\n";
    for (const FontGlyph& g : glyphs) {
        // The cast prints the character as a number, so '0' gives id=48. Each glyph refers to page
        // 0, the single page declared above.
        o << "char id=" << static_cast<uint32_t>(g.id) << " x=" << g.x << " y=" << g.y << " width=" << g.width
          << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
          << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    return o.str();
}

// The slot's attachment and the skin entry must carry the same name, or the slot would find no
// image. The atlas region has to match it too.
std::string skeletonJson(const std::string& imageName, int width, int height, const std::vector<Animation>& anims) {
    std::ostringstream o;
    o << "{\n\"skeleton\": {\"spine\": \"3.8\", \"width\": " << width << ", \"height\": " << height
      << ", \"images\": \"./\"},\n"
      << "\"bones\": [{\"name\": \"root\"}],\n"
      << "\"slots\": [{\"name\": \"image\", \"bone\": \"root\", \"attachment\": \"" << imageName << "\"}],\n"
      << "\"skins\": {\"default\": {\"image\": {\"" << imageName << "\": {\"width\": " << width
      << ", \"height\": " << height << "}}}},\n"
      << "\"animations\": {";
    for (size_t i = 0; i < anims.size(); ++i) {
        const Animation& a = anims[i];
        std::string end = number(a.seconds), mid = number(a.seconds / 2);
        // The separator goes before each animation but the first, so no trailing comma is left and
        // an empty list still gives a valid object. An animation of 0.5 seconds has keys at 0,
        // 0.250 and 0.500: it grows from 0.6 to 1.1, settles at 1, and fades to half alpha in the
        // second half.
        o << (i ? ",\n" : "\n") << "\t\"" << a.name << "\": {\n"
          << "\t\t\"bones\": {\"root\": {\"scale\": [{\"time\": 0, \"x\": 0.6, \"y\": 0.6}, {\"time\": " << mid
          << ", \"x\": 1.1, \"y\": 1.1}, {\"time\": " << end << ", \"x\": 1, \"y\": 1}]}},\n"
          << "\t\t\"slots\": {\"image\": {\"color\": [{\"time\": 0, \"color\": \"ffffffff\"}, {\"time\": " << mid
          << ", \"color\": \"ffffffff\"}, {\"time\": " << end << ", \"color\": \"ffffff80\"}]}}\n\t}";
    }
    o << "\n}\n}\n";
    return o.str();
}

std::string skeletonAtlas(const std::string& pageFile, const std::string& region, int width, int height) {
    std::ostringstream o;
    o << pageFile << "\n"
      << "size: " << width << "," << height << "\n"
      << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
      << region << "\n"
      << "  rotate: false\n  xy: 0, 0\n  size: " << width << ", " << height << "\n  orig: " << width << ", " << height
      << "\n  offset: 0, 0\n  index: -1\n";
    return o.str();
}

std::string stringsPlist(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    // Entries are written as they come, so a repeated key appears twice.
    for (const auto& [key, text] : entries)
        o << "\t<key>" << xmlEscape(key) << "</key>\n\t<string>" << xmlEscape(text) << "</string>\n";
    o << "</dict>\n</plist>\n";
    return o.str();
}

// Writes a 44-byte header, then the samples. The RIFF size leaves out its own first 8 bytes, hence
// 36 + dataSize: 1000 samples give 2000 data bytes, a RIFF size of 2036 and a file of 2044 bytes.
Bytes wavFile(const std::vector<int16_t>& samples, int sampleRate) {
    Bytes b;
    uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample frame and bits per sample. All three follow from one
    // channel of 16 bits and must change together.
    put32(b, static_cast<uint32_t>(sampleRate) * 2);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataSize);
    // The cast keeps the two's complement bits, so -2 is stored as FE FF.
    for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
    return b;
}

}  // namespace artgen
