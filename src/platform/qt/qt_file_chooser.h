/*
 * Declares the Qt FileChooser. Its dialogs are parented to an owner window given at construction
 * or through SetOwner, and that owner may be null.
 */
#pragma once

#include "platform/file_chooser.h"

class QWidget;

namespace platform::qt {

class QtFileChooser final : public FileChooser
{
public:
    explicit QtFileChooser(QWidget* ownerWindow = nullptr) : owner(ownerWindow) {}
    void SetOwner(QWidget* window) { owner = window; }

    std::vector<std::string> ChooseDownloadedFiles(const std::string& caption, const std::string& filter) override;
    std::string ChooseListToOpen(const std::string& caption, const std::string& filter) override;
    SaveChoice ChooseListToSave(const std::string& caption, const std::string& filters,
                                const std::string& suggestedPath) override;

private:
    QWidget* owner;
};

} // namespace platform::qt
