// The fcitx5 add-on: a switch that, when on, turns every string any input
// method commits into its ateji conversion, and shows the preedit converted
// the same way. Off, it changes nothing. The switch is an action in the
// status area (当て字) and a hotkey; its state stays in the add-on's
// configuration, so that it outlives a restart of fcitx5.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <fcitx-config/configuration.h>
#include <fcitx-config/option.h>
#include <fcitx-utils/handlertable.h>
#include <fcitx-utils/key.h>
#include <fcitx-utils/signals.h>
#include <fcitx/action.h>
#include <fcitx/addoninstance.h>
#include <fcitx/event.h>
#include <fcitx/instance.h>
#include <fcitx/text.h>

namespace yamikaze::fcitx5 {

// Control+Alt+Shift+Y: all three modifiers, as fcitx5's own Unicode add-on
// takes Control+Alt+Shift+U, because desktops and programs leave that
// combination free; Y for ヤミカゼ.
constexpr char kDefaultHotkey[] = "Control+Alt+Shift+Y";

// (clang-format cannot lay out the members of a macro's argument.)
// clang-format off
FCITX_CONFIGURATION(
    AtejiConfig,
    fcitx::KeyListOption hotkey{this, "Hotkey", "当て字の切り替え", {fcitx::Key(kDefaultHotkey)},
                                fcitx::KeyListConstrain()};
    // The switch's state, kept here and not shown among the settings.
    fcitx::HiddenOption<bool> enabled{this, "Enabled", "当て字", false};);
// clang-format on

class AtejiAddon;

// The status area's 当て字, checked and in colour when on.
class AtejiAction : public fcitx::Action {
 public:
  explicit AtejiAction(AtejiAddon& addon);
  std::string shortText(fcitx::InputContext*) const override;
  std::string longText(fcitx::InputContext*) const override;
  std::string icon(fcitx::InputContext*) const override;
  bool isChecked(fcitx::InputContext*) const override;
  void activate(fcitx::InputContext* ic) override;

 private:
  AtejiAddon& addon_;
};

class AtejiAddon : public fcitx::AddonInstance {
 public:
  explicit AtejiAddon(fcitx::Instance* instance);
  ~AtejiAddon() override;

  bool enabled() const { return config_.enabled.value(); }
  // Turns the switch, keeps its state and shows it, with the preedit
  // that is being composed in the input context shown anew.
  void toggle(fcitx::InputContext* ic);

  void reloadConfig() override;
  const fcitx::Configuration* getConfig() const override { return &config_; }
  void setConfig(const fcitx::RawConfig& config) override;

 private:
  void saveConfig();
  void filterCommit(std::string& text) const;
  void filterOutput(fcitx::Text& text) const;
  // The text converted piece by piece, each piece in its own format.
  static fcitx::Text ConvertedText(const fcitx::Text& text);
  void handleKey(fcitx::KeyEvent& event);
  void showAction(fcitx::InputContext* ic);

  fcitx::Instance* instance_;
  AtejiConfig config_;
  AtejiAction action_;
  std::vector<std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>>> eventWatchers_;
  fcitx::ScopedConnection commitFilter_;
  fcitx::ScopedConnection outputFilter_;
};

}  // namespace yamikaze::fcitx5
