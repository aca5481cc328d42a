#include "yamikaze_engine.h"

#include <exception>
#include <new>
#include <string>

#include "composer.h"
#include "ibus_key.h"
#include "yamikaze/engine.h"

namespace yamikaze::ibus {
namespace {

struct Engine {
  IBusEngine parent;
  ime::Composer* composer;
};

struct EngineClass {
  IBusEngineClass parent;
};

gpointer engine_parent_class = nullptr;

Engine* AsEngine(IBusEngine* engine) { return reinterpret_cast<Engine*>(engine); }

// The preedit as the composer holds it: the kana underlined, the ateji
// double-underlined, the cursor after them. COMMIT mode: when the focus
// leaves or the application resets its input, ibus commits what is shown,
// so that nothing typed is lost.
void ShowPreedit(IBusEngine* engine) {
  const ime::Composer& composer = *AsEngine(engine)->composer;
  if (composer.state() == ime::ComposerState::Empty) {
    ibus_engine_hide_preedit_text(engine);
    return;
  }
  const std::u16string& preedit = composer.preedit();
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(preedit.data()),
                                static_cast<glong>(preedit.size()), nullptr, nullptr, nullptr);
  IBusText* text = ibus_text_new_from_string(utf8);
  g_free(utf8);
  const guint length = ibus_text_get_length(text);
  const guint underline = composer.state() == ime::ComposerState::ShowingAteji
                              ? IBUS_ATTR_UNDERLINE_DOUBLE
                              : IBUS_ATTR_UNDERLINE_SINGLE;
  ibus_text_append_attribute(text, IBUS_ATTR_TYPE_UNDERLINE, underline, 0, length);
  ibus_engine_update_preedit_text_with_mode(engine, text, length, TRUE, IBUS_ENGINE_PREEDIT_COMMIT);
}

void Commit(IBusEngine* engine, const std::u16string& committed) {
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(committed.data()),
                                static_cast<glong>(committed.size()), nullptr, nullptr, nullptr);
  ibus_engine_commit_text(engine, ibus_text_new_from_string(utf8));
  g_free(utf8);
}

gboolean ProcessKeyEvent(IBusEngine* engine, guint keyval, guint /*keycode*/, guint modifiers) {
  if (modifiers & IBUS_RELEASE_MASK) return FALSE;
  ime::Composer& composer = *AsEngine(engine)->composer;
  const ime::ComposerState before = composer.state();
  // No exception may cross ibus's C frames. A conversion that fails for
  // want of memory leaves the composition as it was, and the key is taken.
  try {
    const ime::KeyResult result = composer.Press(KeyOfIbus(keyval, modifiers));
    if (!result.commit.empty()) Commit(engine, result.commit);
    if (result.taken || composer.state() != before) ShowPreedit(engine);
    return result.taken;
  } catch (const std::exception& failure) {
    g_warning("ヤミカゼ: the key could not be handled: %s", failure.what());
    return TRUE;
  }
}

// The application has committed or dropped the preedit (COMMIT mode above):
// the composition starts afresh.
void Reset(IBusEngine* engine) {
  AsEngine(engine)->composer->Reset();
  ibus_engine_hide_preedit_text(engine);
}

void FocusOut(IBusEngine* engine) {
  Reset(engine);
  IBUS_ENGINE_CLASS(engine_parent_class)->focus_out(engine);
}

void Disable(IBusEngine* engine) {
  Reset(engine);
  IBUS_ENGINE_CLASS(engine_parent_class)->disable(engine);
}

void Finalize(GObject* object) {
  delete reinterpret_cast<Engine*>(object)->composer;
  G_OBJECT_CLASS(engine_parent_class)->finalize(object);
}

void InitClass(gpointer klass, gpointer /*data*/) {
  engine_parent_class = g_type_class_peek_parent(klass);
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  IBusEngineClass* engine_class = IBUS_ENGINE_CLASS(klass);
  engine_class->process_key_event = ProcessKeyEvent;
  engine_class->reset = Reset;
  engine_class->focus_out = FocusOut;
  engine_class->disable = Disable;
}

void InitInstance(GTypeInstance* instance, gpointer /*klass*/) {
  // Without memory for its composer the engine cannot be made: ibus reports
  // that, as it does for a failed engine.
  reinterpret_cast<Engine*>(instance)->composer =
      new ime::Composer([](std::u16string_view kana) { return yamikaze::Convert(kana); });
}

}  // namespace

GType EngineType() {
  static const GType type =
      g_type_register_static_simple(IBUS_TYPE_ENGINE, "YamikazeEngine", sizeof(EngineClass),
                                    InitClass, sizeof(Engine), InitInstance, GTypeFlags{});
  return type;
}

}  // namespace yamikaze::ibus
