#pragma once

#include <span>

// The product register's record page as a table of its controls: where each stands, its caption,
// the column it edits and how (uFrmCadastroProdutosRegistro.cpp builds the page from it).
namespace camposproduto {

// Where a control stands: the record's inner pages and the frames inside them.
enum Onde { Geral, Farmacia, Complementos, Promocao, Fiscal, NOnde };

enum class Tipo {
    Texto,   // a line edit bound to a text column
    Numero,  // a decimal, right-aligned, shown with the column's decimals
    Data,    // a masked date
    Marca,   // a check box captioned with the label (bound as `liga` says)
    Lista,   // a drop-down filled from a lookup
    SimNao,  // a drop-down of Sim and Não
    Opcoes,  // a frame of radio buttons: Sim and Não, or (`tamanho` 1) the therapeutic classes
    Inteiro, // a spin box
    Memo,    // a multi-line text in capitals, cut to `tamanho`
    Quadro,  // a frame (named by `nome`) placed here, with its controls already in it
};

// How a check box stores its tick: true/false, "S"/"N", or the kit type "K"/"P".
enum class Guarda { Booleano, SimNao, Kit };

enum Marcas : unsigned {
    Nenhuma = 0,
    Desligado = 1,  // shown, never edited
    SoNumeros = 2,  // digits only
    Centro = 4,     // centred
    Estreito = 8,   // the unit list: narrow
    EmQuadro = 16,  // in a frame captioned with the label, two rows high
    SemRotulo = 32, // no caption
};

struct CampoRegistro {
    Tipo tipo;
    Onde onde;
    int linha, coluna, span;
    const char* nome;    // the objectName; the column too, lower-cased, unless `colunaDados`
    const char* legenda; // UTF-8
    int tamanho = 0;
    bool maiusculas = false;
    unsigned marcas = Nenhuma;
    Guarda guarda = Guarda::Booleano; // for Marca: how the tick is stored
    const char* colunaDados = nullptr;
    const char* dica = nullptr;
};

// The record's controls in the order they are made (the order the focus follows).
std::span<const CampoRegistro> CamposRegistro();

} // namespace camposproduto
