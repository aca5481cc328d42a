// A GTK 3 text field for the input-method tests: one entry in a window
// titled "yamikaze-field-gtk", which prints its whole text on a line of its
// own every time the text changes, so that a test reads what it holds.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

void PrintText(GtkEditable* field, gpointer) {
  std::printf("%s\n", gtk_entry_get_text(GTK_ENTRY(field)));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "yamikaze-field-gtk");
  gtk_window_set_default_size(GTK_WINDOW(window), 480, -1);
  GtkWidget* field = gtk_entry_new();
  gtk_container_add(GTK_CONTAINER(window), field);
  g_signal_connect(field, "changed", G_CALLBACK(PrintText), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
