#pragma once
// The program's pictures (the Figura paths of constantes.h) and TImagem, the picture box of the
// pages. TImagem paints its picture itself, so a picture in a disabled frame or panel is not
// greyed out, and an SVG is drawn as vectors at whatever size the box has.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "constantes.h"

class QSvgRenderer;

namespace velmo {

// Renders the SVG `caminho` at `tamanho` logical pixels and device pixel ratio `escala`; a null
// pixmap when the file is missing or not a valid SVG.
QPixmap RenderizarFigura(const QString& caminho, QSize tamanho, qreal escala = 1);
// An icon with the SVG rendered at 16, 24, 32 and 48 pixels, for buttons and tool buttons.
QIcon IconeFigura(const QString& caminho);

class TImagem : public QWidget {
  Q_OBJECT
 public:
  explicit TImagem(QWidget* pai = nullptr);
  ~TImagem() override;

  // How the picture fills the box: stretched to it; or at its own size, scaled down (keeping
  // its proportions) when Proportional and larger than the box, and scaled up too when Stretch
  // and Proportional are both set; centred or at the top left.
  bool Stretch = false;
  bool Proportional = false;
  bool Center = false;

  void DefinirFigura(const QString& caminhoSvg);
  void DefinirImagem(const QImage& imagem);
  void Limpar();
  bool Vazia() const;
  // The picture's own size (an SVG's width and height).
  QSize TamanhoNatural() const;
  // Where the picture is painted inside the box.
  QRectF AreaDesenho() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QSvgRenderer* svg_ = nullptr;
  QImage imagem_;
};

}  // namespace velmo
