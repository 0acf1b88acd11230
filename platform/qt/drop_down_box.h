// A combo box that says when its list is about to open, so that its owner can refill it first.
#pragma once

#include <QComboBox>

#include <functional>

namespace platform {

// The handler runs on the GUI thread before the list is shown; it may change the entries.
class DropDownBox final : public QComboBox {
 public:
  explicit DropDownBox(QWidget* parent = nullptr) : QComboBox(parent) {}

  void SetOpenHandler(std::function<void()> handler) { m_onOpen = std::move(handler); }
  void showPopup() override;

 private:
  std::function<void()> m_onOpen;
};

}  // namespace platform
