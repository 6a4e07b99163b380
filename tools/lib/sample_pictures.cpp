/*
 * Builds pictures in memory by running description lines against a canvas and encoding the result
 * as BMP. The outer layer handles `picture` and `like` and hands other lines to DrawStatement,
 * which finds a handler by name in a table. Handlers read all their words first and draw only if
 * the reader is still good, so a bad statement leaves the canvas as it was. Finished canvases stay
 * in a map for the whole run, which is how a later picture can start from an earlier one.
 */
#include "tools/lib/sample_pictures.h"

#include <map>
#include <memory>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/sample_canvas.h"
#include "tools/lib/sample_description.h"
#include "tools/lib/sample_text.h"

namespace tool {
namespace {

// The reads are separate statements because each takes the next word; their order is the order in
// the description.
Box ReadBox(WordReader& r) {
  Box b;
  b.x = r.Int("x");
  b.y = r.Int("y");
  b.w = r.Int("width");
  b.h = r.Int("height");
  return b;
}

PointF ReadPoint(WordReader& r) {
  PointF p;
  p.x = r.Number("x");
  p.y = r.Number("y");
  return p;
}

const std::map<std::string, RuleKind>& RuleKinds() {
  static const std::map<std::string, RuleKind> kinds{{"linear", RuleKind::kLinear},   {"radial", RuleKind::kRadial},
                                                     {"diamond", RuleKind::kDiamond}, {"blinds", RuleKind::kBlinds},
                                                     {"checker", RuleKind::kChecker}, {"spiral", RuleKind::kSpiral},
                                                     {"random", RuleKind::kRandom},   {"clock", RuleKind::kClock},
                                                     {"waves", RuleKind::kWaves},     {"circles", RuleKind::kCircles}};
  return kinds;
}

// Takes words until none are left, so options and numbers may mix: `blinds 8 seed 3 1` sets a to
// 8, seed to 3 and b to 1. Parameters not given keep the defaults of RuleSpec.
void DrawRule(Canvas& c, WordReader& r) {
  const std::string kind = r.Word("rule kind");
  // The failure is stored in the reader, where DrawStatement picks it up after the handler
  // returns.
  if (!RuleKinds().count(kind)) return r.Fail("unknown rule " + kind);
  RuleSpec spec;
  spec.kind = RuleKinds().at(kind);
  double* params[] = {&spec.a, &spec.b};
  int given = 0;
  while (r.More() && r.ok()) {
    if (r.Take("seed")) {
      spec.seed = static_cast<std::uint64_t>(r.Int("seed"));
    } else if (r.Take("invert")) {
      spec.invert = true;
    } else if (given < 2) {
      *params[given++] = r.Number("rule parameter");
    } else {
      r.Fail("too many rule parameters");
    }
  }
  if (r.ok()) Rule(c, spec);
}

// text / ctext / rtext: the x is the start, the centre or the end.
void DrawTextStatement(Canvas& c, WordReader& r, char anchor) {
  const int x = r.Int("x"), y = r.Int("y");
  TextStyle style;
  style.height = r.Int("height");
  style.colour = r.Colour("text colour");
  const std::string text = r.Word("text");
  if (r.Take("outline")) {
    style.outline = r.Colour("outline colour");
    if (r.More()) style.outlineWidth = r.Int("outline width");
  }
  r.End();
  if (!r.ok() || style.height < 1 || style.height > 400) return r.Fail("bad text");
  // The measured width moves the start left: at x 320 a text 101 wide starts at 270 when centred
  // and at 219 when it ends there. The outline takes no part in the measure, so adding one does
  // not shift the text.
  const int advance = anchor == 'l' ? 0 : MeasureText(text, style.height);
  DrawText(c, anchor == 'c' ? x - advance / 2 : x - advance, y, text, style);
}

// vtext: one character a row, each centred on the x.
void DrawColumn(Canvas& c, WordReader& r) {
  const int x = r.Int("x"), y = r.Int("y");
  TextStyle style;
  style.height = r.Int("height");
  style.colour = r.Colour("text colour");
  const std::string text = r.Word("text");
  r.End();
  if (!r.ok() || style.height < 1 || style.height > 400) return r.Fail("bad text");
  // A character is its first byte plus the following bytes of the form 10xxxxxx: E3 81 82 gives n
  // = 3 and one row. n starts at 1, so even a stray byte moves the loop on. A combining mark is a
  // character of its own here and takes its own row.
  int row = y;
  for (std::size_t i = 0; i < text.size();) {
    // One UTF-8 character at a time.
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    const std::string one = text.substr(i, n);
    DrawText(c, x - MeasureText(one, style.height) / 2, row, one, style);
    row += style.height;
    i += n;
  }
}

void CopyBox(Canvas& c, WordReader& r) {
  const Box from = ReadBox(r);
  const int dx = r.Int("x"), dy = r.Int("y");
  r.End();
  if (!r.ok()) return;
  // Reading from a copy keeps overlapping boxes right. Without it, a box copied one pixel to the
  // right would read back what it had just written and smear its first column across.
  const Canvas source = c;
  // Either box may hang over an edge: a pixel is skipped when its source or its target lies
  // outside. A width or height of zero or less copies nothing.
  for (int y = 0; y < from.h; ++y)
    for (int x = 0; x < from.w; ++x)
      if (source.Inside(from.x + x, from.y + y) && c.Inside(dx + x, dy + y))
        c.At(dx + x, dy + y) = source.At(from.x + x, from.y + y);
}

void Gradient(Canvas& c, WordReader& r, bool vertical) {
  const Box b = ReadBox(r);
  const std::uint32_t from = r.Colour("first colour"), to = r.Colour("second colour");
  r.End();
  if (r.ok()) GradientBox(c, b, from, to, vertical);
}

// disc CX CY R C, or ellipse CX CY RX RY C.
void EllipseStatement(Canvas& c, WordReader& r, bool round) {
  const PointF p = ReadPoint(r);
  // For a disc no second radius is read, so the next word is already the colour.
  const double rx = r.Number("radius"), ry = round ? rx : r.Number("radius y");
  const std::uint32_t colour = r.Colour("colour");
  r.End();
  if (r.ok()) Ellipse(c, p.x, p.y, rx, ry, colour);
}

using DrawingFn = void (*)(Canvas& c, WordReader& r);

// Reads the rest of a statement's words, then draws when they were all good.
template <typename DrawFn>
void DrawIfGood(WordReader& r, DrawFn draw) {
  // The callers' lambdas capture their locals by reference, which holds because `draw` runs here,
  // before the handler returns.
  r.End();
  if (r.ok()) draw();
}

// The drawing statements by name; each reads its words in order.
const std::map<std::string, DrawingFn>& Drawings() {
  // Lambdas without captures convert to plain function pointers, so they can share the table with
  // DrawRule, DrawColumn and CopyBox. An entry added here works in the movies too, as they also
  // draw through DrawStatement.
  static const std::map<std::string, DrawingFn> table{
      {"fill",
       [](Canvas& c, WordReader& r) {
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { FillBox(c, {0, 0, c.width, c.height}, colour); });
       }},
      {"box",
       [](Canvas& c, WordReader& r) {
         const Box b = ReadBox(r);
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { FillBox(c, b, colour); });
       }},
      {"rect",
       [](Canvas& c, WordReader& r) {
         // Takes the same words as `box`; the two differ in the call alone, which here lays the
         // colour over what is there instead of setting it.
         const Box b = ReadBox(r);
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { Rectangle(c, b, colour); });
       }},
      {"vgrad", [](Canvas& c, WordReader& r) { Gradient(c, r, true); }},
      {"hgrad", [](Canvas& c, WordReader& r) { Gradient(c, r, false); }},
      {"radial",
       [](Canvas& c, WordReader& r) {
         const PointF p = ReadPoint(r);
         const double radius = r.Number("radius");
         const std::uint32_t inner = r.Colour("inner colour"), outer = r.Colour("outer colour");
         DrawIfGood(r, [&] { RadialGradient(c, p.x, p.y, radius, inner, outer); });
       }},
      {"frame",
       [](Canvas& c, WordReader& r) {
         const Box b = ReadBox(r);
         const int t = r.Int("thickness");
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { Frame(c, b, t, colour); });
       }},
      {"round",
       [](Canvas& c, WordReader& r) {
         const Box b = ReadBox(r);
         const double radius = r.Number("radius");
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { RoundedBox(c, b, radius, colour); });
       }},
      {"disc", [](Canvas& c, WordReader& r) { EllipseStatement(c, r, true); }},
      {"ellipse", [](Canvas& c, WordReader& r) { EllipseStatement(c, r, false); }},
      {"ring",
       [](Canvas& c, WordReader& r) {
         const PointF p = ReadPoint(r);
         const double radius = r.Number("radius"), t = r.Number("thickness");
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { Ring(c, p.x, p.y, radius, t, colour); });
       }},
      {"line",
       [](Canvas& c, WordReader& r) {
         // Declarators are evaluated left to right, so the first two words go to `a` and the next
         // two to `b`.
         const PointF a = ReadPoint(r), b = ReadPoint(r);
         const double t = r.Number("thickness");
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { Line(c, a, b, t, colour); });
       }},
      {"poly",
       [](Canvas& c, WordReader& r) {
         // The colour comes first because the list of points after it has no fixed length.
         const std::uint32_t colour = r.Colour("colour");
         std::vector<PointF> points;
         while (r.More() && r.ok()) points.push_back(ReadPoint(r));
         if (points.size() < 3) r.Fail("a polygon needs three points");
         DrawIfGood(r, [&] { Polygon(c, points, colour); });
       }},
      {"star",
       [](Canvas& c, WordReader& r) {
         const PointF p = ReadPoint(r);
         const double radius = r.Number("radius");
         const int tips = r.Int("tips");
         const double inner = r.Number("inner");
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { Star(c, p.x, p.y, radius, tips, inner, colour); });
       }},
      {"text", [](Canvas& c, WordReader& r) { DrawTextStatement(c, r, 'l'); }},
      {"ctext", [](Canvas& c, WordReader& r) { DrawTextStatement(c, r, 'c'); }},
      {"rtext", [](Canvas& c, WordReader& r) { DrawTextStatement(c, r, 'r'); }},
      {"vtext", DrawColumn},
      {"grain",
       [](Canvas& c, WordReader& r) {
         const Box b = ReadBox(r);
         const int seed = r.Int("seed"), amount = r.Int("amount");
         // A negative seed wraps modulo 2^64 and stays repeatable: -1 becomes
         // 18446744073709551615.
         DrawIfGood(r, [&] { Grain(c, b, static_cast<std::uint64_t>(seed), amount); });
       }},
      {"specks",
       [](Canvas& c, WordReader& r) {
         const Box b = ReadBox(r);
         const int seed = r.Int("seed"), count = r.Int("count"), size = r.Int("size");
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { Specks(c, b, static_cast<std::uint64_t>(seed), count, size, colour); });
       }},
      {"clouds",
       [](Canvas& c, WordReader& r) {
         const Box b = ReadBox(r);
         const int seed = r.Int("seed"), scale = r.Int("scale");
         const double cover = r.Number("cover");
         const std::uint32_t colour = r.Colour("colour");
         DrawIfGood(r, [&] { Clouds(c, b, static_cast<std::uint64_t>(seed), scale, cover, colour); });
       }},
      {"rule", DrawRule},
      {"copy", CopyBox},
  };
  return table;
}

// Depths 24 and 32 go to the RGB writer with their pixels unchanged; 8 and 16 are reduced to one
// value a pixel here, which drops the alpha.
std::vector<std::uint8_t> Encode(const Canvas& c, int depth) {
  if (depth == 24 || depth == 32) return WriteBmpRgb(c.width, c.height, c.pixels, depth);
  BmpLayout layout;
  layout.width = c.width;
  layout.height = c.height;
  layout.bits = depth;
  std::vector<std::uint32_t> values(c.pixels.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint32_t p = c.pixels[i];
    // Depth 8 takes blue alone, so red and green are lost unless the drawing is grey. Depth 16
    // keeps the top five bits of each channel: FF8040 gives 31, 16 and 8, packed as 7E08.
    values[i] = depth == 8 ? (p & 0xFF) : ((p >> 19) & 0x1F) << 10 | ((p >> 11) & 0x1F) << 5 | ((p >> 3) & 0x1F);
  }
  return WriteBmp(layout, values);
}

// A null canvas means that no picture is open, as at the start of a file and after Finish.
struct Building {
  std::string name;
  int depth = 24;
  std::unique_ptr<Canvas> canvas;
};

// Does nothing when no picture is open, so it can be called before the first one. The map keeps
// the canvas itself, not the encoded bytes: `like` on an 8-bit picture still gets its full colours
// and alpha.
void Finish(Building& b, std::map<std::string, Canvas>& made, std::vector<SamplePicture>* out) {
  if (!b.canvas) return;
  out->push_back({b.name, Encode(*b.canvas, b.depth)});
  made.emplace(b.name, *b.canvas);
  b.canvas.reset();
}

// One statement of a description: a new picture, `like` or a drawing.
bool Statement(Building& current, const DescriptionLine& line, std::map<std::string, Canvas>& made,
               std::vector<SamplePicture>* out, std::string* error) {
  WordReader r(line);
  const std::string& op = line.words[0];
  if (op == "picture") {
    // Closing the previous picture first puts it into `made`, so the duplicate test below sees it
    // and the new picture can name it in a `like`.
    Finish(current, made, out);
    current.name = r.Word("name");
    int w = 0, h = 0;
    r.Size(&w, &h);
    current.depth = r.Int("depth");
    r.End();
    if (current.depth != 8 && current.depth != 16 && current.depth != 24 && current.depth != 32)
      r.Fail("depth must be 8, 16, 24 or 32");
    // Needed because emplace would keep the first canvas while `out` received both pictures.
    if (made.count(current.name)) r.Fail(current.name + " is made twice");
    if (r.ok()) current.canvas = std::make_unique<Canvas>(w, h);
  } else if (!current.canvas) {
    r.Fail("a drawing statement before the first picture");
  } else if (op == "like") {
    // Replaces the whole canvas, so anything drawn before it in this picture is lost. The open
    // picture is not in `made` yet and cannot name itself.
    const std::string name = r.Word("name");
    r.End();
    auto it = made.find(name);
    if (it == made.end()) {
      // Sizes must match because the copy below would otherwise give the canvas the other
      // picture's width and height in place of those in the header.
      r.Fail("no picture " + name + " above");
    } else if (it->second.width != current.canvas->width || it->second.height != current.canvas->height) {
      r.Fail(name + " has another size");
    } else {
      *current.canvas = it->second;
    }
  } else {
    // DrawStatement makes its own reader for the line, so the result and the error come from there
    // and `r` is not consulted.
    return DrawStatement(*current.canvas, line, error);
  }
  if (!r.ok() && error) *error = r.Error();
  return r.ok();
}

}  // namespace

// The line must hold at least one word, as the first is the key into the table. `error` is written
// only on failure.
bool DrawStatement(Canvas& canvas, const DescriptionLine& line, std::string* error) {
  WordReader r(line);
  const auto it = Drawings().find(line.words[0]);
  if (it == Drawings().end()) {
    r.Fail("unknown statement " + line.words[0]);
  } else {
    it->second(canvas, r);
  }
  if (!r.ok() && error) *error = r.Error();
  return r.ok();
}

bool MakeSamplePictures(const std::vector<DescriptionFile>& files, std::vector<SamplePicture>* out,
                        std::string* error) {
  // Declared outside the loop, so names are unique across all the files and a `like` can reach
  // back into an earlier one.
  std::map<std::string, Canvas> made;
  for (const DescriptionFile& file : files) {
    std::vector<DescriptionLine> lines;
    std::string why;
    // New for each file: a file cannot go on drawing the last picture of the one before and has to
    // open with `picture`.
    Building current;
    bool ok = SplitDescription(file.text, &lines, &why);
    for (std::size_t i = 0; ok && i < lines.size(); ++i) ok = Statement(current, lines[i], made, out, &why);
    // The last picture has no following header to close it. When a line fails, the open picture is
    // dropped, while those already finished remain in `out`.
    if (ok) Finish(current, made, out);
    if (!ok) {
      if (error) *error = file.name + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace tool
