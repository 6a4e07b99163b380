/*
 * Redraws what a restored game showed, from the engine's fields and the save record.
 * RestoreLayerLooks works on the finished layer 1, RestoreWindowPictures then loads the pictures
 * and font of the window style, and RestoreMessage uses these to type the message again, so they
 * run in that order. The style-0 window ends up on layer 1 only, while the style-1 page is built
 * on layer 0 and copied back to layer 1.
 */
#include "script/save_rebuild.h"

#include <cstring>

#include "data/config_data.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "script/layer_filter.h"
#include "script/message_text.h"
#include "script/save_record.h"
#include "script/scene_images.h"
#include "script/script_engine.h"

namespace {

Image* NewPicture(plat::HWND window, const char* name) {
  Image* image = new Image();
  image->Load(window, name);
  return image;
}

// The old image is deleted before the new one is stored, so the slot's own image must not be
// passed in, and other pointers to the old image are dead afterwards.
void Replace(Image*& slot, Image* image) {
  delete slot;
  slot = image;
}

Image* PlainCopy(plat::HWND window, Image* source) {
  Image* image = new Image();
  image->Create(window, source->Width(), source->Height(), 32);
  Image::Copy(image, 0, 0, source, 0, 0, source->Width(), source->Height());
  return image;
}

// The style-0 window typed at once onto layer 1.
void RebuildWindow(ScriptEngine& e, const SaveRecordData& r) {
  if (!WindowImage || !WindowComposite) return;
  Image::CopySetAlpha(WindowComposite, 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height(),
                      WindowAlpha());
  // The text goes onto the composite after the window has been copied there, since that copy would
  // cover it; only then is the whole blended onto layer 1.
  RetypeWindowText(e, r);
  Image* layer1 = ImageTable[1];
  Image::BlendAlpha(layer1, 0, 436, WindowComposite, 0, 0, WindowComposite->Width(), WindowComposite->Height());
  if (WindowButtonsImage)
    Image::BlendAlpha(layer1, 0, 436, WindowButtonsImage, 0, 0, WindowButtonsImage->Width(),
                      WindowButtonsImage->Height());
}

void CopyLayer(int dst, int src) {
  // An empty source layer leaves the destination as it was.
  if (ImageTable[src]) CopyIntoScreen(ImageTable[dst], ImageTable[src]);
}

// Style 1: the page of the last texts over the picture, into layer 0.
void RebuildPage(ScriptEngine& e, const SaveRecordData& r, bool pageEnd) {
  // Layer 0 starts from the bare picture, and PageImage takes its copy of layer 1 now, because the
  // last step overwrites layer 1 with the finished page, text included.
  CopyLayer(0, 1);
  if (ImageTable[1]) {
    if (!PageImage || PageImage->Width() != 800 || PageImage->Height() != 600)
      Replace(PageImage, PlainCopy(nullptr, ImageTable[1]));
    else
      Image::Copy(PageImage, 0, 0, ImageTable[1], 0, 0, 800, 600);
  }
  if (WindowImage) {
    if (pageEnd) {
      Image::BlendAlpha(ImageTable[0], 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height());
    } else {
      Image::BlendAlphaFaded(ImageTable[0], 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height(),
                             WindowAlpha());
    }
  }
  RetypePageText(e, r, pageEnd);
  if (!pageEnd && WindowButtonsImage)
    Image::BlendAlpha(ImageTable[0], 0, 0, WindowButtonsImage, 0, 0, WindowButtonsImage->Width(),
                      WindowButtonsImage->Height());
  CopyLayer(1, 0);
}

}  // namespace

void RestoreLayerLooks(ScriptEngine& e) {
  Image* layer1 = ImageTable[1];
  if (!layer1) return;
  if (e.tintColour != 0) LayTint(layer1, static_cast<std::uint32_t>(e.tintColour));
  // The filter reads layer 1 and writes into a separate image, which is then copied back. Entry 63
  // owns that image for the moment, and emptying the entry deletes it.
  if (e.layerFilter == kFilterNegative || e.layerFilter == kFilterSecond) {
    Image* filtered = new Image();
    filtered->Create(nullptr, 800, 600, 32);
    ApplyLayerFilter(e.layerFilter, filtered, layer1);
    Replace(ImageTable[63], filtered);
    Image::Copy(layer1, 0, 0, filtered, 0, 0, 800, 600);
    Replace(ImageTable[63], nullptr);
  }
}

void RestoreWindowPictures(plat::HWND window, ScriptEngine& e) {
  const bool page = e.windowStyle == 1;
  Replace(WindowImage, NewPicture(window, page ? "system\\window3.bmp" : "system\\window.bmp"));
  // The composite is sized after the window picture, so that one must be loaded first. Style 2
  // keeps whatever composite there was.
  if (page || e.windowStyle == 0) Replace(WindowComposite, PlainCopy(window, WindowImage));
  if (TheFontRenderer) TheFontRenderer->SetFont(page ? 22 : 26, page ? 1 : 0);
  Replace(WindowButtonsLitImage, NewPicture(window, page ? "system\\window_p3.bmp" : "system\\window_p.bmp"));
  Replace(WindowButtonsImage, NewPicture(window, page ? "system\\window3_w.bmp" : "system\\window_w.bmp"));
  Replace(ClickWaitImage, NewPicture(window, page ? "system\\click_wait03.bmp" : "system\\click_wait01.bmp"));
}

void RestoreMessage(ScriptEngine& e, const SaveRecordData& r) {
  if (r.resumeMode == ModeMessage) {
    // Every style resumes with the saved message waiting for its click.
    e.SetMessage(e.messageCopy);
    if (e.windowStyle == 0) RebuildWindow(e, r);
    if (e.windowStyle == 1) RebuildPage(e, r, false);
    e.windowShown = 1;
    e.SetSubState(3);
    return;
  }
  if (r.resumeMode == ModePageEnd) {
    e.clickWaitFrame = 0;
    // The recorded pen is put back after the page is rebuilt, so that it holds whatever position
    // the typing leaves behind.
    std::int16_t penX, penY;
    std::memcpy(&penX, &r.penX, sizeof penX);
    std::memcpy(&penY, &r.penY, sizeof penY);
    RebuildPage(e, r, true);
    e.penX = penX;
    e.penY = penY;
    e.windowShown = 1;
    e.SetSubState(3);
    return;
  }
  // Any other resume mode starts from sub-state 0, with no message waiting for a click.
  RebuildWindow(e, r);
  e.SetSubState(0);
}
