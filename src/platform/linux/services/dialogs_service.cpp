#include "platform/linux/services/dialogs_service.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/linux/main_window.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

// One open dialog: answered once, when the user answers or the dialog goes away.
struct OpenDialog {
  Reply reply;
  Json cancelled;  // the answer of a dialog closed without a choice
  std::function<Json(GtkWidget* dialog, int response)> answer;
  bool answered = false;

  void finish(Json value) {
    if (answered) return;
    answered = true;
    reply(std::move(value));
  }
};

void on_response(GtkWidget* dialog, int response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  open->finish(open->answer(dialog, response));
  gtk_widget_destroy(dialog);
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  open->finish(open->cancelled);
}

void show_dialog(GtkWidget* dialog, GtkMainWindow& window, std::unique_ptr<OpenDialog> open) {
  if (GtkWidget* parent = window.gtk_window()) {
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(parent));
  }
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  OpenDialog* data = open.release();
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), data);
  g_signal_connect_data(
      dialog, "destroy", G_CALLBACK(on_destroy), data,
      [](gpointer p, GClosure*) { delete static_cast<OpenDialog*>(p); }, G_CONNECT_DEFAULT);
  gtk_window_present(GTK_WINDOW(dialog));
}

struct ChooserFilter {
  std::string name;
  std::vector<std::string> extensions;
};

Result<std::vector<ChooserFilter>> read_filters(const CommandArgs& args) {
  DW_TRY(auto list, args.get_optional<Json>("filters"));
  std::vector<ChooserFilter> out;
  if (!list) return out;
  if (!list->is_array()) return service_error(kBadFilters);
  for (const Json& item : list->as_array()) {
    const CommandArgs filter("dialog.open", item);
    DW_TRY(std::string name, filter.get<std::string>("name"));
    DW_TRY(std::vector<std::string> extensions, filter.get<std::vector<std::string>>("extensions"));
    out.push_back({std::move(name), std::move(extensions)});
  }
  return out;
}

std::vector<std::string> chosen_paths(GtkWidget* chooser) {
  std::vector<std::string> paths;
  GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
  for (GSList* n = names; n != nullptr; n = n->next) {
    paths.emplace_back(static_cast<char*>(n->data));
    g_free(n->data);
  }
  g_slist_free(names);
  return paths;
}

}  // namespace

void DialogsService::message(const CommandArgs& args, Reply reply) {
  auto read = [&]() -> Result<GtkWidget*> {
    DW_TRY(std::string text, args.get<std::string>("message"));
    DW_TRY(auto title, args.get_optional<std::string>("title"));
    DW_TRY(auto kind, args.get_optional<std::string>("kind"));
    DW_TRY(auto buttons, args.get_optional<std::string>("buttons"));
    DW_TRY(auto ok_label, args.get_optional<std::string>("okLabel"));
    DW_TRY(auto cancel_label, args.get_optional<std::string>("cancelLabel"));
    GtkMessageType type = GTK_MESSAGE_INFO;
    if (kind == "warning") {
      type = GTK_MESSAGE_WARNING;
    } else if (kind == "error") {
      type = GTK_MESSAGE_ERROR;
    } else if (kind && kind != "info") {
      return service_error(kBadDialogKind);
    }
    const std::string which = buttons.value_or("ok");
    if (which != "ok" && which != "ok_cancel" && which != "yes_no") {
      return service_error(kBadDialogButtons);
    }
    if (which != "ok") type = kind ? type : GTK_MESSAGE_QUESTION;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE,
                                               "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.value_or("").c_str());
    if (which == "yes_no") {
      gtk_dialog_add_buttons(GTK_DIALOG(dialog), cancel_label.value_or("_No").c_str(),
                             GTK_RESPONSE_NO, ok_label.value_or("_Yes").c_str(), GTK_RESPONSE_YES,
                             nullptr);
      gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    } else {
      if (which == "ok_cancel") {
        gtk_dialog_add_button(GTK_DIALOG(dialog), cancel_label.value_or("_Cancel").c_str(),
                              GTK_RESPONSE_CANCEL);
      }
      gtk_dialog_add_button(GTK_DIALOG(dialog), ok_label.value_or("_OK").c_str(), GTK_RESPONSE_OK);
      gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }
    return dialog;
  };
  auto dialog = read();
  if (!dialog.ok()) {
    reply(std::move(dialog).take_error());
    return;
  }
  auto open = std::make_unique<OpenDialog>();
  open->reply = std::move(reply);
  open->cancelled = Json(false);
  open->answer = [](GtkWidget*, int response) {
    return Json(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
  };
  show_dialog(*dialog, parts_.window, std::move(open));
}

void DialogsService::choose(const CommandArgs& args, Reply reply, bool save) {
  auto read = [&]() -> Result<GtkWidget*> {
    DW_TRY(auto title, args.get_optional<std::string>("title"));
    DW_TRY(auto default_path, args.get_optional<std::string>("defaultPath"));
    DW_TRY(auto multiple, args.get_optional<bool>("multiple"));
    DW_TRY(auto directory, args.get_optional<bool>("directory"));
    DW_TRY(std::vector<ChooserFilter> filters, read_filters(args));
    const bool folder = !save && directory.value_or(false);
    const GtkFileChooserAction action = save     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                        : folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                 : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        title.value_or(save ? "Save" : "Open").c_str(), nullptr, action, "_Cancel",
        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, !save && multiple.value_or(false));
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    for (const ChooserFilter& f : filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const std::string& ext : f.extensions) {
        gtk_file_filter_add_pattern(filter, ext == "*" ? "*" : ("*." + ext).c_str());
      }
      gtk_file_chooser_add_filter(chooser, filter);
    }
    if (default_path) {
      std::error_code ec;
      const std::filesystem::path path(*default_path);
      if (std::filesystem::is_directory(path, ec)) {
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
      } else {
        if (path.has_parent_path() && std::filesystem::is_directory(path.parent_path(), ec)) {
          gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
        }
        if (save && path.has_filename()) {
          gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
        }
      }
    }
    return dialog;
  };
  auto dialog = read();
  if (!dialog.ok()) {
    reply(std::move(dialog).take_error());
    return;
  }
  const bool folder = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(*dialog)) ==
                      GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  const bool many = gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(*dialog));
  auto open = std::make_unique<OpenDialog>();
  open->reply = std::move(reply);
  open->answer = [this, folder, many](GtkWidget* dialog, int response) {
    if (response != GTK_RESPONSE_ACCEPT) return Json();
    const std::vector<std::string> paths = chosen_paths(dialog);
    for (const std::string& path : paths) {
      if (parts_.picked) parts_.picked(path, folder);
    }
    if (!many) return paths.empty() ? Json() : Json(paths.front());
    Json out = Json::array();
    for (const std::string& path : paths) out.push_back(Json(path));
    return out;
  };
  show_dialog(*dialog, parts_.window, std::move(open));
}

void DialogsService::add_to(OperationTable& table) {
  add_operations(
      table, "dialog",
      {
          {"message", answered_later([this](const CommandArgs& a, Reply r) { message(a, r); })},
          {"open", answered_later([this](const CommandArgs& a, Reply r) { choose(a, r, false); })},
          {"save", answered_later([this](const CommandArgs& a, Reply r) { choose(a, r, true); })},
      });
}

}  // namespace dw::desktop
