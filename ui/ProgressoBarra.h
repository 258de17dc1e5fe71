#pragma once
// The engine's progress interface for a measurement that runs on a worker thread while a
// QProgressBar on the interface thread shows it: the measurement stores its range and position
// once per row, and the interface thread puts them on the bar when it repaints (Mostrar), at its
// own pace. Cancelar makes the measurement stop at its next row by throwing Cancelada.

#include <QPointer>
#include <QProgressBar>

#include <atomic>

#include "progresso.h"

namespace velmo {

class ProgressoBarra : public Progresso {
 public:
  // Thrown into the measurement by ProcessarMensagens once Cancelar was called.
  struct Cancelada {};

  // Starts from the bar's current range and position.
  explicit ProgressoBarra(QProgressBar* barra);

  // Any thread: what the measurement sets.
  int Min() const override { return min_; }
  int Max() const override { return max_.load(std::memory_order_relaxed); }
  void SetMax(int max) override { max_.store(max, std::memory_order_relaxed); }
  int Position() const override { return posicao_.load(std::memory_order_relaxed); }
  void SetPosition(int position) override { posicao_.store(position, std::memory_order_relaxed); }
  // The measurement's thread lets no messages through: the interface thread runs its own loop.
  void ProcessarMensagens() override;

  void Cancelar() { cancelada_.store(true, std::memory_order_relaxed); }
  bool Cancelado() const { return cancelada_.load(std::memory_order_relaxed); }

  // Interface thread: puts the current range and position on the bar.
  void Mostrar();

 private:
  QPointer<QProgressBar> barra_;
  int min_ = 0;
  std::atomic<int> max_{0};
  std::atomic<int> posicao_{0};
  std::atomic<bool> cancelada_{false};
};

}  // namespace velmo
