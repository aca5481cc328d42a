// ibus-engine-yamikaze: the engine process that ibus-daemon starts from the
// component file (yamikaze.xml). It serves ibus's requests for the engine
// yamikaze until the daemon goes.
#include <ibus.h>

#include "yamikaze_engine.h"

namespace {

constexpr char kBusName[] = "org.freedesktop.IBus.Yamikaze";
constexpr char kEngineName[] = "yamikaze";

void Quit(IBusBus* /*bus*/, gpointer /*data*/) { ibus_quit(); }

}  // namespace

int main() {
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) {
    g_printerr("ibus-engine-yamikaze: ibus-daemon is not running\n");
    return 1;
  }
  g_signal_connect(bus, "disconnected", G_CALLBACK(Quit), nullptr);
  IBusFactory* factory = ibus_factory_new(ibus_bus_get_connection(bus));
  ibus_factory_add_engine(factory, kEngineName, yamikaze::ibus::EngineType());
  if (ibus_bus_request_name(bus, kBusName, 0) == 0) {
    g_printerr("ibus-engine-yamikaze: could not take the name %s on ibus\n", kBusName);
    return 1;
  }
  ibus_main();
  g_object_unref(factory);
  g_object_unref(bus);
  return 0;
}
