#pragma once
// The viewer of one measured image: its overlay (DesenharSobreposicao), drawn from the file in a
// worker thread while a busy bar runs, beside the table of its objects or regions. The wheel and
// Ctrl++ / Ctrl+- zoom, "Ajustar à janela" fits the picture, dragging pans, a row of the table
// outlines its object, "Salvar imagem..." writes the overlay as PNG and Escape closes.

#include <QDialog>

#include <cstdint>
#include <memory>

#include "opcoes.h"
#include "sobreposicao.h"

class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableWidget;
class QThread;

namespace velmo {

class VisualizadorMedida : public QDialog {
  Q_OBJECT
 public:
  VisualizadorMedida(const QString& arquivo, uint8_t metodo, const OpcoesMedicao& opcoes,
                     QWidget* pai = nullptr);
  ~VisualizadorMedida() override;

  // True once the overlay, or why it could not be drawn, is shown.
  bool Pronto() const { return pronto_; }
  // The picture's scale on screen (1: one screen pixel per picture pixel).
  double Zoom() const;
  // Multiplies the scale by `fator`, kept between 1/64 and 32.
  void Ampliar(double fator);
  void AjustarAJanela();
  // Outlines object `indice` (from 0) and brings it into view.
  void Destacar(int indice);

  QGraphicsView* vista;
  QTableWidget* tabela;
  QProgressBar* barraOcupado;
  QLabel* lblEstado;
  QPushButton* btnAjustar;
  QPushButton* btnSalvar;
  QPushButton* btnFechar;

 signals:
  void Carregado();

 private:
  struct Resultado;
  void Mostrar();
  void Salvar();

  QString arquivo_;
  QGraphicsScene* cena_;
  QSplitter* divisor_;
  QGraphicsRectItem* destaque_ = nullptr;
  QThread* trabalhador_ = nullptr;
  std::shared_ptr<Resultado> resultado_;
  bool pronto_ = false;
};

}  // namespace velmo
