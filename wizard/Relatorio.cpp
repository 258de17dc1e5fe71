/*
 * Builds the report header page and prints from it. The constructor creates the controls on Panel1
 * and the bar, wires them, then fills them from the saved settings. "&Salvar" first writes the
 * three texts back to the settings file. It then builds a TfrmImpressao from a snapshot of the
 * main window's analysis state and measurement options, copies the same texts into its header
 * fields and shows its preview. A failed save shows a box but does not stop the preview.
 */
#include "Relatorio.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <limits>
#include <memory>

#include "Impressao.h"
#include "Resultado.h"
#include "dialogos.h"

namespace velmo {

namespace {

// The analysis state of the main window, which the report prints; empty data (method 0) without
// a main window.
TDadosAnalise LerAnalise() {
  TDadosAnalise dados;
  if (!frmCentralizador)
    return dados;
  // The measurement pointers below are borrowed with get(): the main window's lists keep owning
  // the objects, so the data is only usable while those lists are left as they are.
  dados.Metodo = frmCentralizador->FMetodo;
  dados.AreaAmostrada = frmCentralizador->FAreaAmostrada;
  for (const auto& m : frmCentralizador->FAreasFoliares)
    dados.AreasFoliares.push_back(m.get());
  for (const auto& m : frmCentralizador->FOlhosDeLombo)
    dados.OlhosDeLombo.push_back(m.get());
  return dados;
}

}  // namespace

namespace {
// The header texts have no length limit on the page (QLineEdit's own default is 32,767); only
// reading the settings file stops at kTamanhoValorIni.
constexpr int kSemLimite = std::numeric_limits<int>::max();
}  // namespace

TfrmRelatorio::TfrmRelatorio()
    : TPagina({.Titulo = QStringLiteral("Relatório de análises"),
               .Voltar = false,
               .Avancar = false,
               .Cancelar = false}) {
  setObjectName("frmRelatorio");
  // CriarControles must come first: LigarEventos installs a filter on memTratamento and FormCreate
  // writes into the controls, and both need them to exist.
  CriarControles();
  LigarEventos();
  FormCreate();
}

QLabel* TfrmRelatorio::CriarRotulo(const char* nome, const QString& texto, int x, int y,
                                   int largura) {
  auto* rotulo = new QLabel(texto, Panel1);
  rotulo->setObjectName(nome);
  // Sized to its text like the design's labels, so a wider substitute font never clips it.
  Posicionar(rotulo, x, y, std::max(largura, rotulo->sizeHint().width()), 13);
  return rotulo;
}

void TfrmRelatorio::CriarControles() {
  const Ancoras larga = akLeft | akTop | akRight;
  Label2 = CriarRotulo("Label2", QStringLiteral("Projeto:"), 24, 22, 39);
  edtProjeto = new QLineEdit(Panel1);
  edtProjeto->setObjectName("edtProjeto");
  edtProjeto->setMaxLength(kSemLimite);
  Posicionar(edtProjeto, 24, 37, 421, 21, larga);
  Label1 = CriarRotulo("Label1", QStringLiteral("Responsável:"), 24, 73, 65);
  edtResponsavel = new QLineEdit(Panel1);
  edtResponsavel->setObjectName("edtResponsavel");
  edtResponsavel->setMaxLength(kSemLimite);
  Posicionar(edtResponsavel, 24, 88, 421, 21, larga);
  Label3 = CriarRotulo("Label3", QStringLiteral("Tratamento:"), 24, 124, 60);
  memTratamento = new QPlainTextEdit(Panel1);
  memTratamento->setObjectName("memTratamento");
  memTratamento->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memTratamento->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memTratamento->setTabChangesFocus(true);
  Posicionar(memTratamento, 24, 139, 421, 62, akLeft | akTop | akRight | akBottom);
  DefinirOrdemPainel({edtProjeto, edtResponsavel, memTratamento});

  btnImprimir = CriarBotao(QStringLiteral("&Salvar"), "btnImprimir", 327, 75, true);
  btnFechar = CriarBotao(QStringLiteral("&Fechar"), "btnFechar", 410, 75, true);
  DefinirOrdemBarra({btnImprimir, btnFechar, btnAjuda});
}

void TfrmRelatorio::LigarEventos() {
  // The filter gives the box select-all on focus and swallows Enter.
  memTratamento->installEventFilter(this);
  connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
}

bool TfrmRelatorio::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == memTratamento) {
    // Typing right after entering the box replaces the whole saved treatment. The event is not
    // consumed, so the box still takes the focus.
    if (evento->type() == QEvent::FocusIn)
      memTratamentoEnter();
    // Enter does not start a new line; a treatment of several lines can still be pasted.
    if (evento->type() == QEvent::KeyPress) {
      const int tecla = static_cast<QKeyEvent*>(evento)->key();
      if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
        return true;
    }
  }
  // Every other event, and the FocusIn handled above, goes on through the page's own filter.
  return TPagina::eventFilter(objeto, evento);
}

void TfrmRelatorio::FormCreate() {
  // The settings file is read only here, when the page is built.
  const TTextosRelatorio textos = ConfiguracaoRelatorio::Padrao().Ler();
  edtResponsavel->setText(textos.Responsavel);
  edtProjeto->setText(textos.Projeto);
  memTratamento->setPlainText(textos.Tratamento);
}

void TfrmRelatorio::memTratamentoEnter() {
  memTratamento->selectAll();
}

void TfrmRelatorio::btnImprimirClick() {
  try {
    // Braced positionally, so the values go to the fields in the structure's declaration order:
    // Responsavel, Projeto, Tratamento.
    ConfiguracaoRelatorio::Padrao().Gravar(
        {edtResponsavel->text(), edtProjeto->text(), memTratamento->toPlainText()});
  } catch (const ErroGravacaoIni& erro) {
    // A failed write only warns; the report below is still built with the texts on screen.
    MostrarErro(QStringLiteral("Não foi possível criar o arquivo de inicialização!\n\n"
                               "Verifique as permissões de gravação para a pasta:\n\"%1\"")
                    .arg(erro.Pasta),
                this);
  }
  // The report document lives only while its preview is shown, whatever fails on the way.
  std::unique_ptr<TfrmImpressao> impressao;
  try {
    // Without a main window the report gets empty data (method 0) and default measurement options.
    impressao = std::make_unique<TfrmImpressao>(
        LerAnalise(), frmCentralizador ? frmCentralizador->FOpcoes.Medicao : OpcoesMedicao{});
    // The global points at the document only for the duration of the preview.
    frmImpressao = impressao.get();
    impressao->lblPro->texto = edtProjeto->text();
    impressao->lblRes->texto = edtResponsavel->text();
    // One report line per text line: "a\nb" gives ["a", "b"], and an empty box gives a single
    // empty line.
    impressao->memTra->linhas = memTratamento->toPlainText().split(QLatin1Char('\n'));
    impressao->Visualizar(this);
  } catch (const std::exception& erro) {
    // Only std::exception is caught here, whether it comes from building the document or from
    // previewing it.
    MostrarErro(QString::fromStdString(erro.what()), this);
  }
  // The global is cleared on both paths, before the unique_ptr destroys the document at the end of
  // the function, so it never points at a freed document.
  frmImpressao = nullptr;
}

void TfrmRelatorio::btnFecharClick() {
  // The texts are not saved on leaving; only "&Salvar" writes them.
  Navegar(frmResultado);
}

}  // namespace velmo
