/*
 * Hooks fcitx5's commit and output filters, so that text on its way out is replaced by its
 * conversion while the switch is on. The constructor reads the configuration before it connects
 * the handlers. The filters look at the switch at each call, so turning it connects and
 * disconnects nothing. A click on the action and the hotkey both end in toggle, which saves the
 * state first and then has the input context redrawn.
 */
#include "ateji_addon.h"

#include <new>
#include <stdexcept>
#include <utility>

#include <fcitx-config/iniparser.h>
#include <fcitx-utils/log.h>
#include <fcitx/addonfactory.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputcontext.h>
#include <fcitx/statusarea.h>
#include <fcitx/userinterface.h>
#include <fcitx/userinterfacemanager.h>

#include "ateji_text.h"

namespace yamikaze::fcitx5 {

namespace {

constexpr char kConfigFile[] = "conf/yamikaze.conf";
constexpr char kActionName[] = "yamikaze-ateji";
constexpr char kIconOn[] = "fcitx-yamikaze-active";
constexpr char kIconOff[] = "fcitx-yamikaze-inactive";

}  // namespace

// The action holds no state of its own: its texts, icon and check mark are read from addon_ at
// each call.
AtejiAction::AtejiAction(AtejiAddon& addon) : addon_(addon) { setCheckable(true); }

std::string AtejiAction::shortText(fcitx::InputContext*) const { return "当て字"; }

std::string AtejiAction::longText(fcitx::InputContext*) const {
  return addon_.enabled() ? "当て字に変換する (オン)" : "当て字に変換しない (オフ)";
}

std::string AtejiAction::icon(fcitx::InputContext*) const {
  return addon_.enabled() ? kIconOn : kIconOff;
}

bool AtejiAction::isChecked(fcitx::InputContext*) const { return addon_.enabled(); }

void AtejiAction::activate(fcitx::InputContext* ic) { addon_.toggle(ic); }

AtejiAddon::AtejiAddon(fcitx::Instance* instance) : instance_(instance), action_(*this) {
  reloadConfig();
  instance_->userInterfaceManager().registerAction(kActionName, &action_);
  commitFilter_ = instance_->connect<fcitx::Instance::CommitFilter>(
      [this](fcitx::InputContext*, std::string& text) { filterCommit(text); });
  outputFilter_ = instance_->connect<fcitx::Instance::OutputFilter>(
      [this](fcitx::InputContext*, fcitx::Text& text) { filterOutput(text); });
  // Before the input method, so that the hotkey works while composing too.
  eventWatchers_.push_back(instance_->watchEvent(
      fcitx::EventType::InputContextKeyEvent, fcitx::EventWatcherPhase::PreInputMethod,
      [this](fcitx::Event& event) { handleKey(static_cast<fcitx::KeyEvent&>(event)); }));
  // The status area is emptied when an input context loses the focus.
  for (const fcitx::EventType type : {fcitx::EventType::InputContextFocusIn,
                                      fcitx::EventType::InputContextInputMethodActivated}) {
    eventWatchers_.push_back(instance_->watchEvent(
        type, fcitx::EventWatcherPhase::PostInputMethod, [this](fcitx::Event& event) {
          showAction(static_cast<fcitx::InputContextEvent&>(event).inputContext());
        }));
  }
}

// Members go in reverse order of declaration: the filter connections and event watchers, whose
// handlers hold this, are gone before action_ and config_.
AtejiAddon::~AtejiAddon() = default;

void AtejiAddon::toggle(fcitx::InputContext* ic) {
  config_.enabled.setValue(!enabled());
  saveConfig();
  // The switch has been turned and saved by now; only the redrawing needs an input context.
  if (ic == nullptr) return;
  action_.update(ic);
  ic->updatePreedit();
  ic->updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
  ic->updateUserInterface(fcitx::UserInterfaceComponent::StatusArea);
}

void AtejiAddon::reloadConfig() { fcitx::readAsIni(config_, kConfigFile); }

void AtejiAddon::setConfig(const fcitx::RawConfig& config) {
  // true asks for a partial load: an option that config lacks keeps its value. Otherwise settings
  // without the hidden Enabled would turn the switch back to its default, off.
  config_.load(config, true);
  saveConfig();
}

// A state that cannot be kept still holds until fcitx5 ends; the log says why it will not after.
void AtejiAddon::saveConfig() {
  if (!fcitx::safeSaveAsIni(config_, kConfigFile)) {
    FCITX_WARN()
        << "yamikaze: could not write " << kConfigFile
        << " in fcitx5's configuration folder; after a restart of fcitx5, 当て字 may not be "
        << (enabled() ? "on" : "off");
  }
}

void AtejiAddon::filterCommit(std::string& text) const {
  if (!enabled()) return;
  if (std::optional<std::string> converted = ConvertedCommit(text)) text = std::move(*converted);
}

// Shown text that cannot be converted (no memory) stays as it is.
void AtejiAddon::filterOutput(fcitx::Text& text) const {
  if (!enabled() || text.empty()) return;
  try {
    // ConvertedText builds a separate Text, so an exception in it leaves this one untouched.
    text = ConvertedText(text);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

fcitx::Text AtejiAddon::ConvertedText(const fcitx::Text& text) {
  Preedit preedit;
  preedit.cursor = text.cursor();
  for (std::size_t i = 0; i < text.size(); ++i) preedit.pieces.push_back(text.stringAt(i));
  const std::optional<Preedit> converted = ConvertedPreedit(preedit);
  if (!converted) return text;
  fcitx::Text result;
  for (std::size_t i = 0; i < converted->pieces.size(); ++i) {
    // ConvertedPreedit gives one piece for each original piece, even an empty one, so index i
    // still finds the right format.
    result.append(converted->pieces[i], text.formatAt(i));
  }
  result.setCursor(converted->cursor);
  return result;
}

void AtejiAddon::handleKey(fcitx::KeyEvent& event) {
  // A release is passed over, or one stroke of the hotkey would turn the switch twice.
  if (event.isRelease() || !event.key().checkKeyList(config_.hotkey.value())) return;
  toggle(event.inputContext());
  // Keeps the hotkey from the input method and the application.
  event.filterAndAccept();
}

void AtejiAddon::showAction(fcitx::InputContext* ic) {
  fcitx::StatusArea& area = ic->statusArea();
  // Two kinds of event lead here, so the action may already be in the area; it is added only when
  // absent.
  for (fcitx::Action* shown : area.actions(fcitx::StatusGroup::AfterInputMethod)) {
    if (shown == &action_) return;
  }
  area.addAction(fcitx::StatusGroup::AfterInputMethod, &action_);
}

class AtejiAddonFactory : public fcitx::AddonFactory {
 public:
  fcitx::AddonInstance* create(fcitx::AddonManager* manager) override {
    // The addon manager takes ownership of the new object.
    return new AtejiAddon(manager->instance());
  }
};

}  // namespace yamikaze::fcitx5

FCITX_ADDON_FACTORY(yamikaze::fcitx5::AtejiAddonFactory)
