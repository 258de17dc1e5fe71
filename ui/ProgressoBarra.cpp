#include "ProgressoBarra.h"

namespace velmo {

ProgressoBarra::ProgressoBarra(QProgressBar* barra) : barra_(barra) {
  if (barra_) {
    min_ = barra_->minimum();
    max_ = barra_->maximum();
    posicao_ = barra_->value();
  }
}

void ProgressoBarra::ProcessarMensagens() {
  if (Cancelado())
    throw Cancelada{};
}

void ProgressoBarra::Mostrar() {
  if (!barra_)
    return;
  const int max = Max();
  if (barra_->maximum() != max)
    barra_->setMaximum(max);
  // A repaint only when the step changes: QProgressBar ignores an equal value.
  barra_->setValue(Position());
}

}  // namespace velmo
