#pragma once

// Shelf and tag labels with a product's name and price on label printers (Argox, Zebra,
// Bematech) through page reports: twelve models, a list of products with copies each, kept in a
// work table of the station.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The promotional price when its promotion covers today (start <= today <= end, an empty date
// being the earliest possible date), else the cash price.
tulvar::Decimal PrecoEtiquetaProduto(const tulvar::Decimal& precoVista,
                                     const std::optional<tulvar::Decimal>& precoPromocao,
                                     const std::optional<QDate>& inicio, const std::optional<QDate>& fim,
                                     const QDate& hoje);

// The name's three parts: characters 1..a, a+1..a+b, a+b+1..a+b+c.
QStringList PartesNome(const QString& nome, int a, int b, int c);
// Typed or filled by the purchase entry: 45 / 30 / 15. A supplier import: 15 / 15 / 15.
inline QStringList PartesNomeDigitado(const QString& nome) {
    return PartesNome(nome, 45, 30, 15);
}
inline QStringList PartesNomeImportado(const QString& nome) {
    return PartesNome(nome, 15, 15, 15);
}

struct ModeloNomePreco {
    QString nome;
    QString projeto;
    int colunas = 1;
};
// The twelve models of "Modelo da Etiqueta", in order.
const QList<ModeloNomePreco>& ModelosNomePreco();
// The message panel shows for models 2 and 3 only.
bool ModeloTemMensagem(int modelo);

// The list's work table of the station, "FrmImpEtiquetasProdutosNomePreco_<station>".
QString TabelaEtiquetasNomePreco(const QString& estacao);
// Dropped first if it exists, then created empty.
void CriaTabelaEtiquetasNomePreco(tulvar::db::Connection& conexao, const QString& tabela);
// Dropped; failures are ignored (the screen is closing).
void ApagaTabelaEtiquetasNomePreco(tulvar::db::Connection& conexao, const QString& tabela) noexcept;

struct ItemNomePreco {
    qint64 codigo = 0;
    QString nome, nome2, nome3;
    int qtd_copias = 1;
    tulvar::Decimal preco;
};
void InsereEtiquetaNomePreco(tulvar::db::Connection& conexao, const QString& tabela,
                             const ItemNomePreco& item);
QList<ItemNomePreco> LeEtiquetasNomePreco(tulvar::db::Connection& conexao, const QString& tabela);

// What the report parameters read.
struct ParametrosNomePreco {
    QString empresa;
    QStringList mensagens; // the three message lines
    QString logo;          // the company logo picture's path when the file exists, else empty
    double topo = 0;       // SpnTopo / 10, inches
    double esquerda = 0;   // SpnEsquerda / 10, inches
};

// The print rows: each list row as many times as its copies; for model 8 `nome` holds the row's
// name characters 1 to 35 and `nome2` its characters 36 onward.
QList<ItemNomePreco> LinhasImpressaoNomePreco(const QList<ItemNomePreco>& lista, int modelo);
// The model's report over the view "tabela", parameters set and area placed (model 2 places
// only the top; model 9 has its fixed place, top 0.2 and left 0).
tulvar::report::Report RelatorioNomePreco(int modelo, const QList<ItemNomePreco>& linhas,
                                          const ParametrosNomePreco& p);

// Prints the list through `executa`, then empties the work table. An empty list prints nothing
// and answers false.
bool ImprimeEtiquetasNomePreco(tulvar::db::Connection& conexao, const QString& tabela, int modelo,
                               const ParametrosNomePreco& p,
                               const std::function<void(tulvar::report::Report&)>& executa);
