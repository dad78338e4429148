#pragma once

// Labels on adhesive sheets: a list of products and label counts printed by one of twelve sheet
// layouts, from any label of a partly used first sheet.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ModeloFolha {
    QString nome;
    int porLinha = 1; // labels per row, which finds the starting label
    QString projeto;
};
// The twelve layouts, in the order of the "Selecione o Modelo" list.
const QList<ModeloFolha>& ModelosFolha();

// The blank labels before the first one printed: (L - 1) x N + (C - 1) when L or C is above 1.
int EtiquetasEmBranco(int linha, int coluna, int porLinha);

// A row of the list: an empty code prints nothing; a count of 0 or less prints no label.
struct ItemEtiquetaFolha {
    std::optional<qint64> codigo;
    QString produto;
    int qtd_etiqueta = 1;
    tulvar::Decimal valor_vista;
};

// The print scratch table of the station, "FrmRelatorioEmissaoEtiquetaProduto_<station>".
QString TabelaEtiquetasFolha(const QString& estacao);

// Drops and creates the scratch table, then fills it: the blank rows, then for each list row
// with a code as many rows as its count, each with code, name, price and the product's first
// size. A database failure reaches the caller.
void PreparaEtiquetasFolha(tulvar::db::Connection& conexao, const QString& tabela,
                           const QList<ItemEtiquetaFolha>& itens, int brancos);
void ApagaEtiquetasFolha(tulvar::db::Connection& conexao, const QString& tabela);

// The layout's report over the view "tabela" (`codigo`, `nome`, `preco_vista`, `tamanho`); the
// company is the parameter `pNomeEmpresa`.
tulvar::report::Report RelatorioEtiquetasFolha(int modelo, double margemEsquerdaMm, double margemSuperiorMm);

// The whole print: scratch table, report over it run through `executa` (the output dialog of
// the screens, or a test's choice), scratch table dropped on every path out.
void ImprimeEtiquetasFolha(tulvar::db::Connection& conexao, const QString& estacao,
                           const QList<ItemEtiquetaFolha>& itens, int modelo, int linha, int coluna,
                           double margemEsquerdaMm, double margemSuperiorMm, const QString& nomeEmpresa,
                           const std::function<void(tulvar::report::Report&)>& executa);
