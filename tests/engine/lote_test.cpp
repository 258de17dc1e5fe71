/*
 * Checks that NomeParaTerminal passes readable text through unchanged and rewrites control
 * characters and invalid UTF-8 as visible escapes. One parameterised test compares the whole
 * output string with the expected one for every case in the table.
 */
#include "lote.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {
namespace {

// One table row. `nome` becomes the test's name suffix through the instantiation's lambda,
// `entrada` is the raw name and `visto` is the exact expected output.
struct CasoNome {
  const char* nome;
  // Both are std::string so that an embedded NUL byte, built with the length constructor, stays
  // part of the input.
  std::string entrada, visto;
};

class NomeParaTerminalTest : public testing::TestWithParam<CasoNome> {};

// Names went to the terminal raw. Expected values are the bytes written out by hand: the UTF-8
// rules of RFC 3629, C0, DEL and C1 escaped byte by byte.
TEST_P(NomeParaTerminalTest, EscapaControlesEBytesInvalidos) {
  EXPECT_EQ(NomeParaTerminal(GetParam().entrada), GetParam().visto);
}

// Valid two- and four-byte sequences pass unchanged, and a backslash is not escaped. Newline,
// carriage return and tab become letter escapes, and the other control bytes become lowercase
// \xNN. Each invalid or truncated sequence is escaped one byte at a time.
INSTANTIATE_TEST_SUITE_P(
    Casos, NomeParaTerminalTest,
    testing::Values(CasoNome{"Comum", "/fotos/folha ção 1.bmp", "/fotos/folha ção 1.bmp"},
                    CasoNome{"BarraInvertidaFica", "a\\b.bmp", "a\\b.bmp"},
                    CasoNome{"QuebrasETab", "a\nb\rc\td", "a\\nb\\rc\\td"},
                    CasoNome{"EscapeEDel", "\x1b[2J\x7f", "\\x1b[2J\\x7f"},
                    CasoNome{"ByteNulo", std::string("a\0b", 3), "a\\x00b"},
                    CasoNome{"C1EmUtf8",
                             "a\xc2\x9b"
                             "1m",
                             "a\\xc2\\x9b1m"},
                    CasoNome{"LatinoDepoisDoC1Fica", "\xc2\xa0\xc3\xa7", "\xc2\xa0\xc3\xa7"},
                    CasoNome{"ByteSolto",
                             "a\xff"
                             "b",
                             "a\\xffb"},
                    CasoNome{"SequenciaLongaDemais", "\xc0\xaf", "\\xc0\\xaf"},
                    CasoNome{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                    CasoNome{"Truncada", "x\xe2\x82", "x\\xe2\\x82"},
                    CasoNome{"QuatroBytes", "\xf0\x9f\x8d\x83", "\xf0\x9f\x8d\x83"},
                    CasoNome{"AcimaDeU10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace velmo
