// A GTK window with one text field, for the input-method tests: each time
// its text changes it prints the whole text as one line on stdout.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

void PrintText(GtkEditable* field, gpointer /*data*/) {
  std::printf("%s\n", gtk_entry_get_text(GTK_ENTRY(field)));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "text field (GTK)");
  gtk_window_set_default_size(GTK_WINDOW(window), 400, -1);
  GtkWidget* field = gtk_entry_new();
  gtk_container_add(GTK_CONTAINER(window), field);
  g_signal_connect(field, "changed", G_CALLBACK(PrintText), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
