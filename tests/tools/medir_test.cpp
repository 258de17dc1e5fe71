#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bmp_teste.h"
#include "folhas_teste.h"
#include "formatos_teste.h"

namespace velmo {
namespace {

using teste::Pixels;
using Textos = std::vector<std::string>;

constexpr int32_t kPpm254 = 10000;  // one pixel is 0.0001 cm²
constexpr int32_t kPpm1 = 39;       // 1 dpi: one pixel is 6.4516 cm²

std::string Ler(const std::filesystem::path& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Execucao {
  int status = -1;
  std::string saida;
  std::string erros;
};

// velmo-medir's path followed by `argumentos`.
Textos LinhaDeComando(const Textos& argumentos) {
  Textos args{VELMO_MEDIR};
  args.insert(args.end(), argumentos.begin(), argumentos.end());
  return args;
}

// The null-terminated array of pointers into `textos` that posix_spawn takes for argv and envp.
std::vector<char*> Ponteiros(Textos& textos) {
  std::vector<char*> r;
  for (auto& t : textos) {
    r.push_back(t.data());
  }
  r.push_back(nullptr);
  return r;
}

// Runs velmo-medir with exactly `ambiente` as its environment, no shell in between.
Execucao Rodar(const Textos& argumentos, const Textos& ambiente = {"LC_ALL=pt_BR.UTF-8"}) {
  static int contador = 0;
  const auto base = std::filesystem::temp_directory_path() /
                    ("velmo-medir-" + std::to_string(getpid()) + "-" + std::to_string(contador++));
  const std::string saida = base.string() + ".out";
  const std::string erros = base.string() + ".err";

  Textos args = LinhaDeComando(argumentos);
  const std::vector<char*> argv = Ponteiros(args);
  Textos env = ambiente;
  const std::vector<char*> envp = Ponteiros(env);

  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&acoes, 2, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Execucao r;
  if (posix_spawn(&pid, VELMO_MEDIR, &acoes, nullptr, argv.data(), envp.data()) == 0) {
    int estado = 0;
    waitpid(pid, &estado, 0);
    r.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  }
  posix_spawn_file_actions_destroy(&acoes);
  r.saida = Ler(saida);
  r.erros = Ler(erros);
  std::filesystem::remove(saida);
  std::filesystem::remove(erros);
  return r;
}

// Starts velmo-medir with standard output and error going to `saida` and returns at once.
pid_t Iniciar(const Textos& argumentos, const char* saida) {
  Textos args = LinhaDeComando(argumentos);
  const std::vector<char*> argv = Ponteiros(args);
  std::string ambiente = "LC_ALL=pt_BR.UTF-8";
  char* envp[] = {ambiente.data(), nullptr};
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 1, saida, O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  posix_spawn(&pid, VELMO_MEDIR, &acoes, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&acoes);
  return pid;
}

Textos Entradas(const std::filesystem::path& pasta) {
  Textos nomes;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) {
    nomes.push_back(e.path().filename().string());
  }
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

std::vector<uint8_t> FolhaPequena() {
  return teste::Bmp24(teste::FolhaPequena(), teste::kPpmFolhaPequena);
}

std::vector<uint8_t> FolhaGrande() {
  return teste::Bmp24(teste::FolhaGrande(), teste::kPpmFolhaGrande);
}

// The line on standard error for a file that was skipped: the path, then why.
std::string Ignorado(const std::string& caminho, const std::string& motivo) {
  return "velmo-medir: " + caminho + ": " + motivo + "\n";
}

// The reasons of the files below that do not load: 5 and 2 bytes, shorter than any header.
const char* const kCurto5 =
    "não é um bitmap válido: o arquivo tem só 5 bytes, menos que os cabeçalhos de um bitmap";
const char* const kCurto2 =
    "não é um bitmap válido: o arquivo tem só 2 bytes, menos que os cabeçalhos de um bitmap";
const char* const kNaoExiste = "não foi possível ler o arquivo: ele não existe";

class MedirTest : public testing::Test {
 protected:
  std::string Arquivo(const std::string& nome, const std::vector<uint8_t>& bytes) {
    const auto caminho = pasta_ / nome;
    std::filesystem::create_directories(caminho.parent_path());
    teste::Gravar(caminho, bytes);
    return caminho.string();
  }
  std::string D() const { return pasta_.Caminho().string(); }

  teste::PastaTemporaria pasta_;
};

// A folder gives its .bmp entries in byte order (not those of subfolders); "d/" lists "d/x";
// a path equal to one listed is not added again; bad files are skipped with their reasons in
// list order, and the status says something was skipped. The all-black scan is measured with
// its warning that no pixel is white, which does not count as skipped.
TEST_F(MedirTest, PastaRepetidosEArquivosIgnorados) {
  const std::string b = Arquivo("imgs/b.bmp", FolhaPequena());
  const std::string a = Arquivo("imgs/A.BMP", FolhaGrande());
  const std::string ruim = Arquivo("imgs/c-ruim.bmp", {'B', 'M', 1, 2, 3});
  Arquivo("imgs/nota.txt", FolhaPequena());
  Arquivo("imgs/sub/d.bmp", FolhaPequena());
  const std::string falta = D() + "/falta.bmp";

  const auto r = Rodar({"--metodo", "1", D() + "/imgs/", b, falta, D() + "/imgs", a});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.saida, teste::BlocoFolhaGrande(a) + teste::BlocoFolhaPequena(b) +
                         "# TOTALIZADORES:\n"
                         "  - Área foliar (cm²)...: 7.742,3212\n");
  EXPECT_EQ(r.erros, "velmo-medir: " + a +
                         ": nenhum pixel é branco puro: o fundo foi contado como folha; veja "
                         "--fundo automatico\n" +
                         Ignorado(ruim, kCurto5) + Ignorado(falta, kNaoExiste));
}

// A folder gives only its .bmp entries unless --formatos todos widens it; a PNG named on the
// command line is measured either way, its format found by its bytes, not its name.
TEST_F(MedirTest, FormatosDaPastaENomeadosPeloConteudo) {
  const std::string a = Arquivo("imgs/a.bmp", FolhaPequena());
  const std::string b = (pasta_ / "imgs" / "b.png").string();
  teste::OpcoesPng png;
  png.porMetro = teste::kPpmFolhaPequena;
  teste::GravarPng(b, teste::FolhaPequena(), png);
  const std::string disfarcado = (pasta_ / "png-disfarcado.bmp").string();
  std::filesystem::copy_file(b, disfarcado);
  const std::string pasta = D() + "/imgs";
  const std::string totalUma = "# TOTALIZADORES:\n  - Área foliar (cm²)...: 0,4012\n";
  const std::string totalDuas = "# TOTALIZADORES:\n  - Área foliar (cm²)...: 0,8024\n";
  struct Caso {
    const char* nome;
    Textos argumentos;
    std::string saida;
  } casos[] = {
      {"Padrao", {pasta}, teste::BlocoFolhaPequena(a) + totalUma},
      {"SoBmp", {"--formatos", "bmp", pasta}, teste::BlocoFolhaPequena(a) + totalUma},
      {"Todos",
       {"--formatos=todos", pasta},
       teste::BlocoFolhaPequena(a) + teste::BlocoFolhaPequena(b) + totalDuas},
      {"Nomeados",
       {b, disfarcado},
       teste::BlocoFolhaPequena(b) + teste::BlocoFolhaPequena(disfarcado) + totalDuas},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Textos argumentos{"--metodo", "1"};
    argumentos.insert(argumentos.end(), c.argumentos.begin(), c.argumentos.end());
    const auto r = Rodar(argumentos);
    EXPECT_EQ(r.status, 0) << r.erros;
    EXPECT_EQ(r.saida, c.saida);
  }
  const auto ruim = Rodar({"--metodo", "1", "--formatos", "png", pasta});
  EXPECT_EQ(ruim.status, 2);
  EXPECT_TRUE(ruim.erros.starts_with(
      "velmo-medir: formatos inválidos: \"png\" (use bmp ou todos).\n\nUso: velmo-medir"))
      << ruim.erros;
}

TEST_F(MedirTest, StatusDaExecucao) {
  const std::string boa = Arquivo("boa.bmp", FolhaPequena());
  const std::string vazia = Arquivo("vazia.bmp", {});
  const std::string texto = Arquivo("texto.bmp", {'o', 'i'});
  const std::string vazio = (pasta_ / "vazio").string();
  std::filesystem::create_directory(vazio);
  struct Caso {
    const char* nome;
    Textos argumentos;
    int status;
    std::string erros;
  } casos[] = {
      {"TudoMedido", {"--metodo", "af", boa}, 0, ""},
      {"PastaSemBmpNaoEhErro", {"--metodo", "af", vazio}, 0, ""},
      {"NaoCarrega", {"--metodo", "af", boa, texto}, 1, Ignorado(texto, kCurto2)},
      {"NaoCarregaNoOlhoDeLombo", {"--metodo", "aol", texto}, 1, Ignorado(texto, kCurto2)},
      // Loads as a picture of 0 × 0 pixels; the measurement's own error says why.
      {"FalhaDepoisDeCarregar",
       {"--metodo", "af", vazia},
       1,
       Ignorado(vazia, "não é possível medir a imagem: ela não tem pixels (largura 0 × altura 0)")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto r = Rodar(c.argumentos);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.erros, c.erros);
    EXPECT_TRUE(r.saida.starts_with("# ")) << r.saida;
    EXPECT_TRUE(r.saida.ends_with("\n") && !r.saida.ends_with("\n\n")) << r.saida;
  }
}

// Each skipped file gets one line on standard error with the reason the window's warning gives:
// "velmo-medir: ARQUIVO: MOTIVO", in list order, and the status says something was skipped.
TEST_F(MedirTest, ArquivoIgnoradoDizPorQue) {
  // Headers of a 100000 × 100000 picture of 24 bits, and nothing after them: 54 bytes.
  std::vector<uint8_t> enorme = teste::Bmp24({{0xFFFFFF}});
  enorme.resize(54);
  teste::Poe32(enorme, 18, 100000);
  teste::Poe32(enorme, 22, 100000);
  std::vector<uint8_t> jpeg = FolhaPequena();
  teste::Poe32(jpeg, 30, 4);  // biCompression BI_JPEG
  const std::string boa = Arquivo("boa.bmp", FolhaPequena());
  // A folder named like a bitmap inside a listed folder is listed, and then cannot be read.
  std::filesystem::create_directories(D() + "/sub/pasta.bmp");
  struct Caso {
    const char* nome;
    std::string argumento;
    std::string caminho;  // the image the argument lists
    std::string motivo;
  } casos[] = {
      {"NaoCabeNoArquivo", Arquivo("enorme.bmp", enorme), D() + "/enorme.bmp",
       "não é um bitmap válido: a largura 100000 × altura 100000 não cabe no arquivo de 54 bytes "
       "(os pixels começam no byte 54)"},
      {"TipoNaoSuportado", Arquivo("jpeg.bmp", jpeg), D() + "/jpeg.bmp",
       "é um bitmap de um tipo não suportado: imagem JPEG dentro do bitmap"},
      {"Curto", Arquivo("curto.bmp", {'B', 'M', 1, 2, 3}), D() + "/curto.bmp", kCurto5},
      {"NaoExiste", D() + "/falta.bmp", D() + "/falta.bmp", kNaoExiste},
      {"PastaComNomeDeBitmap", D() + "/sub", D() + "/sub/pasta.bmp",
       "não foi possível ler o arquivo: é uma pasta"},
  };
  Textos argumentos = {"--metodo", "1", "--tarefas", "2", boa};
  std::string erros;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto r = Rodar({"--metodo", "1", c.argumento});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.erros, Ignorado(c.caminho, c.motivo));
    EXPECT_EQ(r.saida, "# TOTALIZADORES:\n  - Área foliar (cm²)...: 0,0000\n");
    argumentos.push_back(c.argumento);
    erros += Ignorado(c.caminho, c.motivo);
  }
  const auto todos = Rodar(argumentos);
  EXPECT_EQ(todos.status, 1);
  EXPECT_EQ(todos.erros, erros);
  EXPECT_EQ(todos.saida,
            teste::BlocoFolhaPequena(boa) + "# TOTALIZADORES:\n  - Área foliar (cm²)...: 0,4012\n");
}

TEST_F(MedirTest, NenhumaImagemMedidaDaSoOsTotais) {
  const std::string texto = Arquivo("texto.bmp", {'o', 'i'});
  const auto r = Rodar({"--metodo", "3", texto});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.saida,
            "# TOTALIZADORES:\n"
            "  - Número de animais...: 0,0000\n"
            "  - A.O.L. total........: 0,0000\n"
            "  - A.O.L. média........: ERRO!\n");
}

TEST_F(MedirTest, ErrosDeUso) {
  const std::string boa = Arquivo("boa.bmp", FolhaPequena());
  const std::string aviso =
      "Para calcular o Índice de Área Folhada, deve-se informar um valor válido para a área "
      "amostrada em cm²!";
  struct Caso {
    const char* nome;
    Textos argumentos;
    std::string mensagem;
  } casos[] = {
      {"SemArgumentos", {}, "velmo-medir: falta a opção --metodo."},
      {"SemMetodo", {boa}, "velmo-medir: falta a opção --metodo."},
      {"MetodoInvalido",
       {"--metodo", "4", boa},
       "velmo-medir: método inválido: \"4\" (use 1, 2, 3, af, iaf ou aol)."},
      {"MetodoSemValor", {boa, "--metodo"}, "velmo-medir: falta o valor da opção --metodo."},
      {"SemCaminho", {"--metodo", "1"}, "velmo-medir: nenhum CAMINHO informado."},
      {"OpcaoDesconhecida",
       {"--metodo", "1", "-x", boa},
       "velmo-medir: opção desconhecida: \"-x\"."},
      {"TarefasZero",
       {"--metodo", "1", "--tarefas", "0", boa},
       "velmo-medir: número de tarefas inválido: \"0\" (use um inteiro de 1 a 1024)."},
      {"TarefasTexto",
       {"--metodo", "1", "--tarefas=2x", boa},
       "velmo-medir: número de tarefas inválido: \"2x\" (use um inteiro de 1 a 1024)."},
      {"IafSemArea", {"--metodo", "2", boa}, aviso},
      {"IafAreaZero", {"--metodo", "iaf", "--area-amostrada", "0,000", boa}, aviso},
      // The separator of pt_BR is the comma: "12.5" does not read as a number, so it is 0.
      {"IafPontoNoLocaleDaVirgula", {"--metodo", "2", "--area-amostrada", "12.5", boa}, aviso},
      {"IafDoisSeparadores", {"--metodo", "2", "--area-amostrada", "1,2,3", boa}, aviso},
      {"IafNegativa", {"--metodo", "2", "--area-amostrada=-5", boa}, aviso},
      {"Fundo300",
       {"--metodo", "1", "--fundo", "300", boa},
       "velmo-medir: fundo inválido: \"300\" (use exato, automatico ou um limiar de cinza de 0 a "
       "255)."},
      {"FundoDesconhecido",
       {"--metodo", "1", "--fundo=branco", boa},
       "velmo-medir: fundo inválido: \"branco\" (use exato, automatico ou um limiar de cinza de 0 "
       "a 255)."},
      {"MargemNegativa",
       {"--metodo", "1", "--margem", "-1", boa},
       "velmo-medir: margem inválida: \"-1\" (use um número inteiro de pixels de 0 a 1048576)."},
      {"AreaMinimaTexto",
       {"--metodo", "3", "--area-minima", "abc", boa},
       "velmo-medir: área mínima inválida: \"abc\" (use um número de 0 a 10000 cm², como 0,01)."},
      {"DpiZero",
       {"--metodo", "1", "--dpi", "0", boa},
       "velmo-medir: resolução inválida: \"0\" (use um número inteiro de dpi de 1 a 1000000)."},
      {"DpiSemValor",
       {boa, "--metodo", "1", "--dpi"},
       "velmo-medir: falta o valor da opção --dpi."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto r = Rodar(c.argumentos);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.saida, "");
    EXPECT_TRUE(r.erros.starts_with(c.mensagem + "\n\nUso: velmo-medir --metodo N")) << r.erros;
  }

  const auto csv = Rodar({"--metodo", "1", "--csv", D() + "/nao/existe.csv", boa});
  EXPECT_EQ(csv.status, 2);
  EXPECT_EQ(csv.saida, "");
  EXPECT_EQ(csv.erros,
            "velmo-medir: não foi possível criar o arquivo CSV \"" + D() + "/nao/existe.csv\".\n");
}

TEST_F(MedirTest, AjudaVersaoEAreaComVirgula) {
  const auto ajuda = Rodar({"--ajuda"});
  EXPECT_EQ(ajuda.status, 0);
  EXPECT_TRUE(ajuda.saida.starts_with("Uso: velmo-medir --metodo N")) << ajuda.saida;
  for (const char* opcao : {"--fundo REGRA", "--margem PX", "--area-minima CM2", "--dpi N"}) {
    EXPECT_NE(ajuda.saida.find(std::string("\n  ") + opcao + " "), std::string::npos) << opcao;
  }
  EXPECT_EQ(ajuda.erros, "");
  const auto versao = Rodar({"--versao"});
  EXPECT_EQ(versao.status, 0);
  EXPECT_EQ(versao.saida, "velmo-medir 1.2.0\n");

  const std::string grande = Arquivo("grande.bmp", FolhaGrande());
  const auto r = Rodar({"--area-amostrada", "12,5", "--metodo", "IAF", "--", grande});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.saida, teste::BlocoFolhaGrande(grande) +
                         "# TOTALIZADORES:\n"
                         "  - Área foliar (cm²)...: 7.741,9200\n"
                         "  - Área amostrada (cm²): 12,5000\n"
                         "  - I.A.F...............: 619,3536\n");
}

// A grey scan (paper 240, a black block of 4 × 5 pixels, a dark border one pixel wide) saved
// with 72 dpi: the options give the block alone, at the resolution given, and say so in the
// summary; the warnings go to standard error and leave the status 0.
TEST_F(MedirTest, OpcoesDeMedicaoNoResumoEAvisos) {
  Pixels p(12, std::vector<uint32_t>(10, 0xF0F0F0));
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool borda = std::min({x, y, 9 - x, 11 - y}) == 0;
      const bool bloco = x >= 3 && x < 7 && y >= 3 && y < 8;
      p[size_t(y)][size_t(x)] = borda || bloco ? 0 : 0xF0F0F0;
    }
  }
  const std::string cinza = Arquivo("cinza.bmp", teste::Bmp24(p, 2835));

  const auto padrao = Rodar({"--metodo", "1", cinza});
  EXPECT_EQ(padrao.status, 0);
  EXPECT_EQ(padrao.erros,
            "velmo-medir: " + cinza +
                ": nenhum pixel é branco puro: o fundo foi contado como folha; veja --fundo "
                "automatico\n" +
                "velmo-medir: " + cinza +
                ": resolução de 72 dpi, típica de editores de imagem, não de scanners\n");
  EXPECT_TRUE(padrao.saida.starts_with("# Imagem: ")) << padrao.saida;

  // At 254 dpi the picture is 120 × 0.0001 cm², the block 20 × 0.0001 cm².
  const auto r = Rodar({"--metodo", "1", "--fundo", "automatico", "--margem", "1", "--area-minima",
                        "0,001", "--dpi=254", cinza});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.erros, "");
  EXPECT_EQ(r.saida,
            "# Opções: fundo automático, margem 1 px, área mínima 0,0010 cm², resolução 254 dpi\n"
            "# Imagem: " +
                cinza +
                "\n"
                "  - Resolução...........: 254 dpi (informada)\n"
                "  - Limiar do fundo.....: 0\n"
                "  - Área total (cm²)....: 0,0120\n"
                "  - Área ignorada (cm²).: 0,0100\n"
                "  - Área corrigida (cm²): 0,0000\n"
                "  - Área coberta (cm²)..: 0,0020\n"
                "\n"
                "# TOTALIZADORES:\n"
                "  - Área foliar (cm²)...: 0,0020\n");

  // The block is smaller than 0.0021 cm²: removed.
  const auto semBloco = Rodar({"--metodo", "1", "--fundo", "200", "--margem", "1", "--area-minima",
                               "0.0021", "--dpi", "254", cinza});
  EXPECT_NE(semBloco.saida.find("  - Área coberta (cm²)..: 0,0000\n"), std::string::npos)
      << semBloco.saida;
  EXPECT_EQ(semBloco.saida.find("Limiar do fundo"), std::string::npos) << semBloco.saida;

  // The CSV does not change with the options.
  const auto csv = Rodar({"--metodo", "1", "--fundo", "automatico", "--csv", "-", cinza});
  EXPECT_EQ(csv.saida.substr(0, csv.saida.find("\r\n")),
            "arquivo;resolucao_dpi;area_total_cm2;area_ignorada_cm2;area_corrigida_cm2;"
            "area_coberta_cm2");
}

// The numeric category comes from LC_ALL, then LC_NUMERIC, then LANG.
TEST_F(MedirTest, LocaleDoAmbiente) {
  const std::string grande = Arquivo("grande.bmp", FolhaGrande());
  struct Caso {
    Textos ambiente;
    const char* total;
    const char* area;
  } casos[] = {
      {{"LC_ALL=pt_BR.UTF-8"}, "7.741,9200", "1,5"},
      {{"LC_ALL=en_US.UTF-8"}, "7,741.9200", "1.5"},
      {{"LANG=en_US.UTF-8", "LC_NUMERIC=pt_BR.UTF-8"}, "7.741,9200", "1,5"},
      {{"LANG=pt_BR.UTF-8", "LC_NUMERIC=en_US.UTF-8", "LC_ALL=pt_BR.UTF-8"}, "7.741,9200", "1,5"},
      {{"LANG=en_US.UTF-8"}, "7,741.9200", "1.5"},
      {{"LANG=xx_YY.UTF-8", "LC_NUMERIC=pt_BR.UTF-8"}, "7.741,9200", "1,5"},
      {{"LC_ALL=xx_YY.UTF-8"}, "7741.9200", "1.5"},
      {{}, "7741.9200", "1.5"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ambiente.empty() ? "sem locale" : c.ambiente.back());
    const auto r = Rodar({"--metodo", "2", "--area-amostrada", c.area, grande}, c.ambiente);
    EXPECT_EQ(r.status, 0) << r.erros;
    EXPECT_NE(r.saida.find("  - Área foliar (cm²)...: " + std::string(c.total) + "\n"),
              std::string::npos)
        << r.saida;
  }
}

// A path with a comma, a quote and an accent: quoted, its quote doubled, its bytes kept.
TEST_F(MedirTest, CsvDeAreaFoliarComAspasESeparadorDoLocale) {
  const std::string estranho = Arquivo("a,b\"ção.bmp", FolhaPequena());
  const std::string grande = Arquivo("grande.bmp", FolhaGrande());
  const std::string csv = D() + "/saida.csv";
  const std::string citado = "\"" + D() + "/a,b\"\"ção.bmp\"";

  const auto pt = Rodar({"--metodo", "1", "--csv", csv, estranho, grande});
  EXPECT_EQ(pt.status, 0);
  EXPECT_EQ(pt.saida, teste::BlocoFolhaPequena(estranho) + teste::BlocoFolhaGrande(grande) +
                          "# TOTALIZADORES:\n  - Área foliar (cm²)...: 7.742,3212\n");
  EXPECT_EQ(Ler(csv),
            "arquivo;resolucao_dpi;area_total_cm2;area_ignorada_cm2;area_corrigida_cm2;"
            "area_coberta_cm2\r\n" +
                citado + ";254;1,0000;0,5988;0,0010;0,4012\r\n" + grande +
                ";1;7741,9200;0,0000;0,0000;7741,9200\r\n");

  const auto en = Rodar({"--metodo", "1", "--csv", "-", estranho, grande}, {"LC_ALL=en_US.UTF-8"});
  EXPECT_EQ(en.status, 0);
  EXPECT_EQ(en.saida,
            "arquivo,resolucao_dpi,area_total_cm2,area_ignorada_cm2,area_corrigida_cm2,"
            "area_coberta_cm2\r\n" +
                citado + ",254,1.0000,0.5988,0.0010,0.4012\r\n" + grande +
                ",1,7741.9200,0.0000,0.0000,7741.9200\r\n");
}

// One row per counted region, numbered from 1 in the order found; an image without a counted
// region has no row. At 1 dpi each 3 × 3 ring is 9 × 6.4516 = 58.0644 cm².
TEST_F(MedirTest, CsvDeOlhoDeLomboUmaLinhaPorRegiaoContada) {
  const std::string dois = Arquivo(
      "dois.bmp",
      teste::Bmp24(teste::DeArte({"......###", "###...#.#", "#.#...###", "###......"}), kPpm1));
  const std::string nenhum =
      Arquivo("nenhum.bmp", teste::Bmp24(teste::DeArte({"###", "#.#", "###"}), kPpm254));
  const auto r = Rodar({"--metodo", "3", "--csv", "-", dois, nenhum}, {"LC_ALL=en_US.UTF-8"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.saida, "arquivo,resolucao_dpi,regiao,area_cm2\r\n" + dois + ",1,1,58.0644\r\n" +
                         dois + ",1,2,58.0644\r\n");
}

// Threads change nothing in what is printed: summary, warnings, CSV and status.
TEST_F(MedirTest, TarefasNaoMudamASaida) {
  Textos caminhos;
  for (int i = 0; i < 12; ++i) {
    const std::string nome = "img" + std::to_string(10 + i) + ".bmp";
    if (i % 5 == 3) {
      caminhos.push_back(Arquivo(nome, {'B', 'M'}));
      continue;
    }
    Pixels p(size_t(30 + i), std::vector<uint32_t>(size_t(40 + 3 * i), 0xFFFFFF));
    for (int y = 2; y < 12 + i; ++y) {
      for (int x = 3; x < 20 + i; ++x) {
        const bool borda = y == 2 || y == 11 + i || x == 3 || x == 19 + i;
        p[size_t(y)][size_t(x)] = borda || i % 2 ? 0 : 0xFFFFFF;
      }
    }
    caminhos.push_back(Arquivo(nome, teste::Bmp24(p, kPpm1)));
  }
  for (const char* metodo : {"1", "3"}) {
    SCOPED_TRACE(metodo);
    Textos comum = {"--metodo", metodo, "--csv"};
    auto argumentos = [&](const char* tarefas, const std::string& csv) {
      Textos a = comum;
      a.push_back(csv);
      a.insert(a.end(), {"--tarefas", tarefas, D()});
      return a;
    };
    const auto um = Rodar(argumentos("1", D() + "/um.csv"));
    const auto quatro = Rodar(argumentos("4", D() + "/quatro.csv"));
    EXPECT_EQ(um.status, 1);
    EXPECT_EQ(quatro.status, um.status);
    EXPECT_EQ(quatro.saida, um.saida);
    EXPECT_EQ(quatro.erros, um.erros);
    EXPECT_EQ(Ler(D() + "/quatro.csv"), Ler(D() + "/um.csv"));
    EXPECT_EQ(std::count(um.saida.begin(), um.saida.end(), '#'), 10 + 1);
  }
}

// "--csv" naming one of the input images used to replace the picture with the CSV. The same file
// is found by its identity, whatever the spelling: the path itself, "./", a hard link, a symbolic
// link and a picture that a folder argument brings in.
TEST_F(MedirTest, CsvQueEhImagemDeEntradaSubstituiaAImagem) {
  const std::string imagem = Arquivo("fotos/a.bmp", FolhaPequena());
  const std::string outra = Arquivo("b.bmp", FolhaPequena());
  std::filesystem::create_hard_link(imagem, D() + "/duro.bmp");
  std::filesystem::create_symlink(imagem, D() + "/link.csv");
  struct Caso {
    const char* nome;
    std::string csv;
    Textos entradas;
  } casos[] = {
      {"MesmoCaminho", imagem, {outra, imagem}},
      {"PontoBarra", D() + "/fotos/./a.bmp", {imagem}},
      {"LinkDuro", D() + "/duro.bmp", {outra, imagem}},
      {"LinkSimbolico", D() + "/link.csv", {imagem}},
      {"ImagemDaPasta", imagem, {D() + "/fotos"}},
  };
  const std::string antes = Ler(imagem);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Textos argumentos = {"--metodo", "1", "--csv", c.csv};
    argumentos.insert(argumentos.end(), c.entradas.begin(), c.entradas.end());
    const auto r = Rodar(argumentos);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.saida, "");
    EXPECT_EQ(r.erros,
              "velmo-medir: o arquivo CSV \"" + c.csv + "\" é também uma imagem de entrada\n");
    EXPECT_EQ(Ler(imagem), antes);
  }
  EXPECT_EQ(Entradas(pasta_ / "fotos"), Textos{"a.bmp"});
}

// A run that failed (here: standard output cannot be written) or was stopped used to leave an
// existing CSV truncated. Now it is replaced only at the end; a stopped run leaves it as it was
// and no temporary file beside it.
TEST_F(MedirTest, CsvAntigoTruncadoPorExecucaoQueFalhaOuEhInterrompida) {
  const std::string boa = Arquivo("boa.bmp", FolhaPequena());
  const std::string csv = D() + "/saida.csv";
  const std::string antigo = "resultado antigo\r\n";
  teste::Gravar(csv, {antigo.begin(), antigo.end()});
  chmod(csv.c_str(), 0640);

  {
    SCOPED_TRACE("saída padrão cheia");
    const pid_t pid = Iniciar({"--metodo", "1", "--csv", csv, boa}, "/dev/full");
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 2) << estado;
    EXPECT_EQ(Ler(csv), antigo);
    EXPECT_EQ(Entradas(pasta_.Caminho()), (Textos{"boa.bmp", "saida.csv"}));
  }

  // A FIFO with no writer holds the run in its first image until the signal comes.
  const std::string fifo = D() + "/espera.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sinal);
    const pid_t pid = Iniciar({"--metodo", "1", "--csv", csv, fifo, boa}, "/dev/null");
    ASSERT_GT(pid, 0);
    auto temporarios = [&] { return Entradas(pasta_.Caminho()).size() - 3; };
    for (int i = 0; i < 1000 && temporarios() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(temporarios(), 1u);
    kill(pid, sinal);
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == sinal) << estado;
    EXPECT_EQ(Ler(csv), antigo);
    EXPECT_EQ(Entradas(pasta_.Caminho()), (Textos{"boa.bmp", "espera.bmp", "saida.csv"}));
  }

  // A finished run replaces the file, keeping its permissions.
  const auto r = Rodar({"--metodo", "1", "--csv", csv, boa});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Ler(csv).starts_with("arquivo;")) << Ler(csv);
  struct stat info {};
  stat(csv.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Entradas(pasta_.Caminho()), (Textos{"boa.bmp", "espera.bmp", "saida.csv"}));
}

// File names with control characters and bytes that are not UTF-8 went to the terminal raw, where
// an escape sequence in a name acts on the terminal. Terminal lines and the summary escape them;
// the CSV keeps the name's bytes in a quoted field.
TEST_F(MedirTest, NomeComCaracteresDeControleIaCruParaOTerminal) {
  const std::string nome = "a\nb\x1b[2Jc\x7f\xff\xc2\x9b\tç.bmp";
  const std::string visto = "a\\nb\\x1b[2Jc\\x7f\\xff\\xc2\\x9b\\tç.bmp";
  const std::string boa = Arquivo(nome, FolhaPequena());
  const std::string ruim = Arquivo("r\x1b.bmp", {'B', 'M', 1, 2, 3});
  const auto r = Rodar({"--metodo", "1", boa, ruim});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.saida, teste::BlocoFolhaPequena(D() + "/" + visto) +
                         "# TOTALIZADORES:\n  - Área foliar (cm²)...: 0,4012\n");
  EXPECT_EQ(r.erros, Ignorado(D() + "/r\\x1b.bmp", kCurto5));

  const auto csv = Rodar({"--metodo", "1", "--csv", "-", boa}, {"LC_ALL=en_US.UTF-8"});
  EXPECT_EQ(csv.saida,
            "arquivo,resolucao_dpi,area_total_cm2,area_ignorada_cm2,area_corrigida_cm2,"
            "area_coberta_cm2\r\n\"" +
                boa + "\",254,1.0000,0.5988,0.0010,0.4012\r\n");
}

// Per-object figures of the small leaf: the 100 × 40 block (centres' rectangle 99 × 39, Feret the
// block's diagonal, width 2·100·40 / diagonal) and two lone pixels (perimeter 0, Feret and width
// √2 pixels). The file replaces one already there; "-" gives the same bytes on standard output
// in place of the summary.
TEST_F(MedirTest, CsvPorObjetoDeFolhasEDeRegioes) {
  const std::string folha = Arquivo("folha.bmp", FolhaPequena());
  const std::string csv = D() + "/objetos.csv";
  Arquivo("objetos.csv", {'v', 'e', 'l', 'h', 'o'});
  const auto r = Rodar({"--metodo", "1", "--objetos", csv, folha});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.saida.substr(0, 9), "# Imagem:");
  const std::string esperado =
      "arquivo;objeto;area_cm2;perimetro_cm;comprimento_cm;largura_cm;furos_cm2\r\n" + folha +
      ";1;0,4000;2,7600;1,0770;0,7428;0,0000\r\n" + folha +
      ";2;0,0001;0,0000;0,0141;0,0141;0,0000\r\n" + folha +
      ";3;0,0001;0,0000;0,0141;0,0141;0,0000\r\n";
  EXPECT_EQ(Ler(csv), esperado);
  const auto saida = Rodar({"--metodo", "1", "--objetos", "-", folha});
  EXPECT_EQ(saida.status, 0);
  EXPECT_EQ(saida.saida, esperado);

  // Two 3 × 3 rings at 1 dpi: boxes of 3 × 2.54 cm.
  const std::string dois = Arquivo(
      "dois.bmp",
      teste::Bmp24(teste::DeArte({"......###", "###...#.#", "#.#...###", "###......"}), kPpm1));
  const auto lombo = Rodar({"--metodo", "3", "--objetos", "-", dois}, {"LC_ALL=en_US.UTF-8"});
  EXPECT_EQ(lombo.status, 0);
  EXPECT_EQ(lombo.saida, "arquivo,regiao,area_cm2,largura_cm,altura_cm\r\n" + dois +
                             ",1,58.0644,7.6200,7.6200\r\n" + dois +
                             ",2,58.0644,7.6200,7.6200\r\n");
}

TEST_F(MedirTest, CsvPorObjetoEResumoNaoDividemASaidaPadrao) {
  const std::string folha = Arquivo("folha.bmp", FolhaPequena());
  const auto r = Rodar({"--metodo", "1", "--objetos", "-", "--csv", "-", folha});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.saida, "");
}

// One PNG per measured image in the folder, created when missing; a skipped image has none. An
// overlay that would land on an input stops the run before anything is written.
TEST_F(MedirTest, SobreposicaoUmaPorImagemSemSubstituirEntradas) {
  const std::string folha = Arquivo("folha.bmp", FolhaPequena());
  const std::string ruim = Arquivo("ruim.bmp", {'B', 'M'});
  const auto r = Rodar({"--metodo", "1", "--sobreposicao", D() + "/sob", folha, ruim});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Ler(D() + "/sob/folha.medida.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_FALSE(std::filesystem::exists(D() + "/sob/ruim.medida.png"));

  const std::string entrada = Arquivo("folha.medida.png", FolhaGrande());
  const auto conflito = Rodar({"--metodo", "1", "--sobreposicao", D(), folha, entrada});
  EXPECT_EQ(conflito.status, 2);
  EXPECT_NE(conflito.erros.find("substituiria a imagem"), std::string::npos) << conflito.erros;
  EXPECT_EQ(Ler(entrada), Ler(Arquivo("grande.bmp", FolhaGrande())));
}

}  // namespace
}  // namespace velmo
