#pragma once
// A tee on the rows of the pictures PercorrerLinhasImagem (imagem.h) reads on one thread: while
// an ObservarLinhas exists, its observer sees each picture's size before the reader's own
// callback does, and each row before the reader gets it. A caller that only starts a measurement
// (the window's preview) so shares the measurement's one read of the file instead of reading it
// again. Throwing from the observer aborts the read as the reader's own callbacks would.

#include <cstdint>

#include "bmp.h"

namespace velmo {

class ObservadorDeLinhas {
 public:
  virtual ~ObservadorDeLinhas() = default;
  virtual void Inicio(int32_t largura, int32_t altura) = 0;
  virtual void Linha(const LinhaBmp& linha) = 0;
};

// Hands the reads of the current thread to `observador` from construction to destruction; the
// previous observer, if any, comes back afterwards.
class ObservarLinhas {
 public:
  explicit ObservarLinhas(ObservadorDeLinhas& observador);
  ~ObservarLinhas();
  ObservarLinhas(const ObservarLinhas&) = delete;
  ObservarLinhas& operator=(const ObservarLinhas&) = delete;

 private:
  ObservadorDeLinhas* anterior_;
};

}  // namespace velmo
