// Baseline for the cold-start benchmark: the smallest GTK + WebKitGTK program that shows the
// same embedded page in a window of the same size, then quits after its first painted frame.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/asset_scheme.h"
#include "app/first_paint.h"

extern "C" void ombrelune_ui_register_resource(void);

namespace {

void on_activate(GtkApplication* gtk, gpointer /*data*/) {
  ombrelune_ui_register_resource();
  WebKitWebContext* context = webkit_web_context_new();
  ombrelune::app::register_asset_scheme(context);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  GtkWidget* window = gtk_application_window_new(gtk);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  ombrelune::app::quit_after_first_paint(view, G_APPLICATION(gtk));
  webkit_web_view_load_uri(view, ombrelune::app::kStartUri);
  gtk_widget_show_all(window);
}

} // namespace

int main(int argc, char** argv) {
  GtkApplication* gtk = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(gtk, "activate", G_CALLBACK(on_activate), nullptr);
  const int status = g_application_run(G_APPLICATION(gtk), argc, argv);
  g_object_unref(gtk);
  return status;
}
