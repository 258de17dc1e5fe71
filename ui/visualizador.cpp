/*
 * Measures one image on a worker thread and shows the marked picture beside a table of the
 * measured objects. The constructor builds the view, table and buttons and starts a QThread that
 * runs DesenharSobreposicao into a shared Resultado. The thread's finished signal runs Mostrar,
 * which fills the scene and table or shows the error. Choosing a row highlights its object through
 * Destacar, and the wheel and the shortcuts zoom through Ampliar.
 */
#include "visualizador.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "dialogos.h"
#include "erros.h"
#include "metodo.h"
#include "numeros.h"

namespace velmo {

namespace {

// Ampliar keeps the zoom between these bounds.
constexpr double kMenorZoom = 1.0 / 64;
constexpr double kMaiorZoom = 32;

// A view that zooms with the wheel, one step of 1.25 per notch, about the pointer.
class VistaComZoom : public QGraphicsView {
 public:
  VistaComZoom(QGraphicsScene* cena, VisualizadorMedida* dono) : QGraphicsView(cena), dono_(dono) {}

 protected:
  void wheelEvent(QWheelEvent* evento) override {
    // angleDelta counts eighths of a degree, 120 per notch, so −240 gives 1.25⁻² = 0.64; a purely
    // horizontal wheel, with y 0, scrolls as usual.
    const int passos = evento->angleDelta().y();
    if (passos == 0) {
      QGraphicsView::wheelEvent(evento);
      return;
    }
    dono_->Ampliar(std::pow(1.25, passos / 120.0));
    evento->accept();
  }

 private:
  VisualizadorMedida* dono_;
};

}  // namespace

// The result is shared between the dialog and the worker thread; the thread writes it, and the
// dialog reads it only after finished.
struct VisualizadorMedida::Resultado {
  TSobreposicao Sobreposicao;
  QString Erro;
};

VisualizadorMedida::VisualizadorMedida(const QString& arquivo, uint8_t metodo,
                                       const OpcoesMedicao& opcoes, QWidget* pai)
    : QDialog(pai), arquivo_(arquivo), resultado_(std::make_shared<Resultado>()) {
  setObjectName("VisualizadorMedida");
  setWindowTitle(QStringLiteral("Imagem medida - %1")
                     .arg(QString::fromStdString(
                         std::filesystem::path(arquivo.toStdString()).filename().string())));
  resize(900, 600);

  cena_ = new QGraphicsScene(this);
  vista = new VistaComZoom(cena_, this);
  vista->setObjectName("vista");
  vista->setDragMode(QGraphicsView::ScrollHandDrag);
  vista->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  vista->setBackgroundBrush(Qt::darkGray);

  tabela = new QTableWidget(this);
  tabela->setObjectName("tabela");
  tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela->setSelectionMode(QAbstractItemView::SingleSelection);
  tabela->verticalHeader()->hide();
  // mtOlhoDeLombo shows regions in four columns, and every other method shows objects in six;
  // Mostrar fills the matching columns.
  const QStringList colunas =
      metodo == mtOlhoDeLombo ? QStringList{"Região", "Área (cm²)", "Largura (cm)", "Altura (cm)"}
                              : QStringList{"Objeto",           "Área (cm²)",   "Perímetro (cm)",
                                            "Comprimento (cm)", "Largura (cm)", "Furos (cm²)"};
  tabela->setColumnCount(int(colunas.size()));
  tabela->setHorizontalHeaderLabels(colunas);

  barraOcupado = new QProgressBar(this);
  barraOcupado->setObjectName("barraOcupado");
  barraOcupado->setRange(0, 0);
  barraOcupado->setTextVisible(false);
  lblEstado = new QLabel(QStringLiteral("Medindo a imagem..."), this);
  lblEstado->setObjectName("lblEstado");
  lblEstado->setWordWrap(true);

  btnAjustar = new QPushButton(QStringLiteral("&Ajustar à janela"), this);
  btnAjustar->setObjectName("btnAjustar");
  btnSalvar = new QPushButton(QStringLiteral("&Salvar imagem..."), this);
  btnSalvar->setObjectName("btnSalvar");
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName("btnFechar");
  btnAjustar->setEnabled(false);
  btnSalvar->setEnabled(false);
  btnAjustar->setAutoDefault(false);
  btnSalvar->setAutoDefault(false);

  divisor_ = new QSplitter(this);
  divisor_->addWidget(vista);
  divisor_->addWidget(tabela);
  auto* barra = new QHBoxLayout;
  barra->addWidget(barraOcupado, 1);
  barra->addWidget(lblEstado, 2);
  barra->addWidget(btnAjustar);
  barra->addWidget(btnSalvar);
  barra->addWidget(btnFechar);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(divisor_, 1);
  layout->addLayout(barra);

  auto* ampliar = new QShortcut(QKeySequence::ZoomIn, this);
  auto* reduzir = new QShortcut(QKeySequence::ZoomOut, this);
  // Ctrl+= too: on most keyboards "+" needs Shift.
  auto* ampliarSemShift = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), this);
  connect(ampliar, &QShortcut::activated, this, [this] { Ampliar(1.25); });
  connect(ampliarSemShift, &QShortcut::activated, this, [this] { Ampliar(1.25); });
  connect(reduzir, &QShortcut::activated, this, [this] { Ampliar(1 / 1.25); });
  connect(btnAjustar, &QPushButton::clicked, this, &VisualizadorMedida::AjustarAJanela);
  connect(btnSalvar, &QPushButton::clicked, this, &VisualizadorMedida::Salvar);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(tabela, &QTableWidget::currentCellChanged, this, [this](int linha) { Destacar(linha); });

  // Everything the worker needs is converted and captured by value here, so it touches neither the
  // dialog nor its widgets.
  const std::string caminho = arquivo.toStdString();
  const FormatoNumero formato = FormatoDoUsuario();
  std::shared_ptr<Resultado> resultado = resultado_;
  trabalhador_ = QThread::create([resultado, caminho, metodo, opcoes, formato] {
    // Each failure becomes the Erro text that Mostrar shows; bad_alloc is caught before
    // std::exception, which would otherwise take it.
    try {
      resultado->Sobreposicao = DesenharSobreposicao(caminho, metodo, opcoes, formato);
    } catch (const ErroVelmo& e) {
      resultado->Erro = QString::fromStdString(e.Motivo());
    } catch (const std::bad_alloc&) {
      resultado->Erro = QStringLiteral("não há memória para medir a imagem");
    } catch (const std::exception& e) {
      resultado->Erro = QString::fromStdString(e.what());
    }
  });
  // The QThread object belongs to the dialog's thread, so finished reaches Mostrar through the
  // event loop on that thread.
  connect(trabalhador_, &QThread::finished, this, &VisualizadorMedida::Mostrar);
  trabalhador_->start();
}

VisualizadorMedida::~VisualizadorMedida() {
  // The worker may still be measuring when the dialog is closed; waiting keeps the running QThread
  // from being deleted.
  trabalhador_->wait();
  delete trabalhador_;
}

double VisualizadorMedida::Zoom() const {
  // Ampliar and fitInView scale both axes alike, so the horizontal scale is the zoom.
  return vista->transform().m11();
}

void VisualizadorMedida::Ampliar(double fator) {
  // scale multiplies the current transform, hence the ratio: at zoom 30 a factor of 1.25 gives
  // 37.5, clamped to 32, so the view scales by 32 / 30.
  const double zoom = std::clamp(Zoom() * fator, kMenorZoom, kMaiorZoom);
  vista->scale(zoom / Zoom(), zoom / Zoom());
}

void VisualizadorMedida::AjustarAJanela() {
  vista->fitInView(cena_->sceneRect(), Qt::KeepAspectRatio);
}

void VisualizadorMedida::Destacar(int indice) {
  const TObjetosImagem& objetos = resultado_->Sobreposicao.Objetos;
  const size_t n = std::max(objetos.Folha.size(), objetos.Regioes.size());
  // destaque_ exists only after a successful Mostrar, so row changes before then do nothing.
  if (!destaque_ || indice < 0 || size_t(indice) >= n) {
    return;
  }
  const TLimites l = objetos.Folha.empty() ? objetos.Regioes[size_t(indice)].Limites
                                           : objetos.Folha[size_t(indice)].Limites;
  // The box lies 2 pixels out on each side: Esquerda 10 and Direita 20 give x 8 and width 15.
  destaque_->setRect(
      QRectF(l.Esquerda - 2, l.Topo - 2, l.Direita - l.Esquerda + 5, l.Base - l.Topo + 5));
  destaque_->show();
  vista->centerOn(destaque_);
  // This syncs the table when Destacar is called from elsewhere; the signal it fires calls
  // Destacar again, which stops here because the row then matches.
  if (tabela->currentRow() != indice) {
    tabela->setCurrentCell(indice, 0);
  }
}

void VisualizadorMedida::Mostrar() {
  barraOcupado->hide();
  pronto_ = true;
  if (!resultado_->Erro.isEmpty()) {
    lblEstado->setText(
        QStringLiteral("Não foi possível medir a imagem: %1.").arg(resultado_->Erro));
    emit Carregado();
    return;
  }
  const ImagemRgb& imagem = resultado_->Sobreposicao.Imagem;
  // The QImage only wraps the worker's buffer at 4 bytes per pixel; fromImage makes the pixmap
  // from it before the wrapper goes out of scope.
  const QImage quadro(reinterpret_cast<const uchar*>(imagem.Pixels.data()), imagem.Largura,
                      imagem.Altura, imagem.Largura * 4, QImage::Format_RGB32);
  cena_->addPixmap(QPixmap::fromImage(quadro));
  // The scene rectangle is the picture, so the highlight never widens what AjustarAJanela fits.
  cena_->setSceneRect(0, 0, imagem.Largura, imagem.Altura);
  QPen caneta(QColor(255, 0, 255));
  caneta.setWidth(3);
  // A cosmetic pen stays 3 screen pixels wide at every zoom.
  caneta.setCosmetic(true);
  destaque_ = cena_->addRect(QRectF(), caneta);
  destaque_->hide();

  const TObjetosImagem& objetos = resultado_->Sobreposicao.Objetos;
  auto celula = [this](int linha, int coluna, const QString& texto) {
    auto* item = new QTableWidgetItem(texto);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tabela->setItem(linha, coluna, item);
  };
  // Filling the table would fire currentCellChanged and so call Destacar; the blocker holds the
  // signals until Mostrar returns.
  const QSignalBlocker bloqueio(tabela);
  tabela->setRowCount(int(std::max(objetos.Folha.size(), objetos.Regioes.size())));
  for (size_t i = 0; i < objetos.Folha.size(); ++i) {
    const TObjetoFolha& o = objetos.Folha[i];
    const double valores[] = {o.Area, o.Perimetro, o.Comprimento, o.Largura, o.Furos};
    celula(int(i), 0, QString::number(i + 1));
    for (int c = 0; c < 5; ++c) {
      celula(int(i), c + 1, FormatarNumeroUsuario(valores[c]));
    }
  }
  // Regions fill the four-column layout from row 0, like the objects in the loop above.
  for (size_t i = 0; i < objetos.Regioes.size(); ++i) {
    const TRegiaoLombo& r = objetos.Regioes[i];
    celula(int(i), 0, QString::number(i + 1));
    celula(int(i), 1, FormatarNumeroUsuario(r.Area));
    celula(int(i), 2, FormatarNumeroUsuario(r.Largura));
    celula(int(i), 3, FormatarNumeroUsuario(r.Altura));
  }
  tabela->resizeColumnsToContents();
  // The picture gets three fifths of the width, whatever the table's columns ask for.
  const int largura = divisor_->width();
  // A splitter 800 wide gives 480 to the picture and 320 to the table.
  divisor_->setSizes({largura * 3 / 5, largura - largura * 3 / 5});
  lblEstado->setText(QStringLiteral("%1 objeto(s)").arg(tabela->rowCount()));
  btnAjustar->setEnabled(true);
  btnSalvar->setEnabled(true);
  // Fitting comes after the splitter sizes are set, so it uses the view's final width.
  AjustarAJanela();
  emit Carregado();
}

void VisualizadorMedida::Salvar() {
  const QString destino = EscolherArquivoSalvar(this, QStringLiteral("Salvar imagem"),
                                                QStringLiteral("Imagens PNG (*.png)"));
  if (destino.isEmpty()) {
    return;
  }
  std::error_code erro;
  // weakly_canonical also accepts a destination not yet created and compares both as resolved
  // paths, so another spelling of the original's path is still caught.
  if (std::filesystem::weakly_canonical(destino.toStdString(), erro) ==
      std::filesystem::weakly_canonical(arquivo_.toStdString(), erro)) {
    MostrarErro(QStringLiteral("A imagem medida não pode substituir a imagem original \"%1\".")
                    .arg(arquivo_),
                this);
    return;
  }
  try {
    GravarPng(destino.toStdString(), resultado_->Sobreposicao.Imagem);
  } catch (const ErroVelmo& e) {
    MostrarErro(QString::fromStdString(e.what()), this);
  }
}

}  // namespace velmo
