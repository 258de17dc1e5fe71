#pragma once
// The processing page's preview: a picture reduced or enlarged to fit a box, keeping its
// proportions, by nearest-neighbour sampling of the engine's own rows (so the preview and the
// measurement agree on what a valid picture is).

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <mutex>

#include "observarlinhas.h"

namespace velmo {

// Reads `caminho` and returns the picture scaled to fit `caixa`: only the rows the box shows
// are decoded into colours. A 0 × 0 picture (a 0-byte file) gives a null QImage. Throws the
// decoder's errors (ErroVelmo).
QImage CarregarMiniatura(const QString& caminho, QSize caixa);

// The preview built from the rows a measurement reads (ObservarLinhas), in whatever order they
// come: rows not read yet are white. One thread feeds it while another reads Imagem.
class MiniaturaPorLinhas : public ObservadorDeLinhas {
 public:
  explicit MiniaturaPorLinhas(QSize caixa) : caixa_(caixa) {}

  // Forgets the picture, for the next file.
  void Reiniciar();
  void Inicio(int32_t largura, int32_t altura) override;
  void Linha(const LinhaBmp& linha) override;

  // Whether the file's headers were read since Reiniciar: a file that fails before that is not a
  // picture at all.
  bool Iniciada() const { return iniciada_.load(std::memory_order_acquire); }
  // The picture so far; null before Inicio and for a 0 × 0 picture.
  QImage Imagem() const;
  // Changes whenever Imagem does.
  quint64 Versao() const { return versao_.load(std::memory_order_acquire); }

 private:
  const QSize caixa_;
  mutable std::mutex trava_;
  // A picture smaller than the box keeps its rows at its own size in `fonte_`, and is enlarged
  // into `previa_` only when asked for: a run of thousands of small scans shows a few of them,
  // and enlarging every one cost more than measuring it.
  bool ampliar_ = false;
  QImage fonte_;
  mutable QImage previa_;
  mutable quint64 versaoDaPrevia_ = 0;  // the version `previa_` was enlarged at
  int largura_ = 0;
  int altura_ = 0;
  std::atomic<bool> iniciada_{false};
  std::atomic<quint64> versao_{0};
};

}  // namespace velmo
