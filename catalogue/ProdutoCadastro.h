#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TParametros;

// The product record's rules, callable without a window: the station's product settings, the
// save's checks in their order, the stock-change and price-change log rows with the user stamp,
// the code proposal, the deletion refusals and the deletion itself.

// The station's row of parametros_produtos, as the product register reads it.
struct TParametrosProdutos {
    int casas_decimais = 2;
    bool desabilita_excluir = false;
    bool pedir_senha_para_alterar = false;
    bool pedir_gerente_alterar_estoque = false; // PEDIR_GERENTE_ALTERAR_ESTOQUE "S"
    bool valida_fiscal = false;
    bool informar_justificativa_produto = false;
    bool altera_ultima_entrada = false;
    bool calcular_ml = true;

    // From the open settings dataset (an empty one, or a missing column, keeps the default).
    static TParametrosProdutos De(const TParametros& p);
    // The station's row read directly.
    static TParametrosProdutos Le(tulvar::db::Connection& conexao, int estacao);
};

// The smallest number of `numeros` below 99999 that no product has as its code, as text; empty
// when every one is taken.
QString GeraCodigoProduto(tulvar::db::Connection& conexao);

// The user stamp of the log rows: the 30 characters from the 9th of the main window's second
// status panel ("Usuário: login Caixa: n Turno: n"), so it begins with a blank.
QString CarimboUsuario(const QString& textoPainel);

// The general number format of the stock log: no thousands separator, a decimal comma and
// decimals only when needed (12,5; 10; -3,25).
QString FormatoGeral(const tulvar::Decimal& valor);
// "Alterado - Tinha 10 alterou para 12".
QString MotivoAlteracaoEstoque(const tulvar::Decimal& antigo, const tulvar::Decimal& novo);

// A product row as the screen hands it over: lower-case column -> value (QString, Decimal,
// qint64, bool, QDate; invalid: null). Only the columns present are written.
using TValoresProduto = QMap<QString, QVariant>;

// Why a save stopped: the box to show, its text, the inner page to show ("Geral", "Fiscal" or
// empty) and the control to focus (empty: none). A stop without a text (a cancelled
// justification) shows nothing.
struct TFalhaGravacao {
    enum class Caixa { Alerta, Aviso };
    Caixa caixa = Caixa::Alerta;
    QString mensagem;
    QString pagina;
    QString controle;
};

// What the window remembers of the add or alteration under way.
struct TContextoGravacao {
    bool alterando = false;        // nFlagAlterar
    QString CodProd;               // the code when the buttons were last switched
    tulvar::Decimal Estoque_ant;   // the stock when it began (0 on an add)
    tulvar::Decimal altera_valor;  // cash price when it began
    tulvar::Decimal altera_valor2; // credit price
    tulvar::Decimal altera_valor3; // cost
    QString Justificativa;         // the last justification typed
    // The answer to carrying the new prices into the product's kits, asked before the save's
    // transaction takes the row; empty: not asked yet.
    std::optional<bool> AtualizarKits;
};

// Asks the justification, starting from the given text; nothing when cancelled.
using TPedeJustificativa = std::function<std::optional<QString>(const QString& atual)>;

// The save's checks in their order: on an add the name, code, unit, NCM, SAT profile and
// duplicate code (some noted, some stopping at once), then the cost, then the justification of a
// changed stock, and last the noted failure. Nothing when the row may be saved. The typed
// justification is kept in the context.
std::optional<TFalhaGravacao> ChecaGravacaoProduto(tulvar::db::Connection& conexao, const TValoresProduto& v,
                                                   const TParametrosProdutos& parametros,
                                                   TContextoGravacao& contexto,
                                                   const TPedeJustificativa& pedeJustificativa);

// The kit prices that follow a saved product: by default the kits' own rule, asking its question
// through the message boxes. Runs inside the save's transaction.
using TAtualizaPrecoKits =
    std::function<void(tulvar::db::Connection&, qint64 codigo, const TContextoGravacao&)>;
TAtualizaPrecoKits& AtualizaPrecoKits();

// Writes the product (insert, or update of the row whose code was `chaveOriginal`), its stock
// log row when the stock changed from Estoque_ant, its price log row when the cash price changed
// from altera_valor, and the kit prices, all in one transaction: a failure leaves the database as
// it was and reaches the caller. `ultima_entrada` becomes today when the settings ask it and the
// stock changed. Returns the saved row.
TValoresProduto GravaProduto(tulvar::db::Connection& conexao, TValoresProduto v, bool inserindo,
                             const QVariant& chaveOriginal, const TParametrosProdutos& parametros,
                             const TContextoGravacao& contexto, const QString& usuario);

// The `numero` of the documents a query found, as integers in the database's order, joined by ", ".
QString NumerosDocumentos(const tulvar::db::Result& r);

// The parameters the statement names (":nome"), for one parameter list shared by an insert and an
// update: the connection refuses a parameter the statement does not use.
tulvar::db::Params ParametrosUsados(const QString& sql, const tulvar::db::Params& params);
inline tulvar::db::Result ExecutaUsados(tulvar::db::Connection& conexao, const QString& sql,
                                        const tulvar::db::Params& params) {
    return conexao.exec(sql, ParametrosUsados(sql, params));
}

// Why a product may not be deleted (the documents that use it), or empty.
QString RecusaExclusaoProduto(tulvar::db::Connection& conexao, qint64 codigo);
// Deletes the product with its stock history and grade rows in one transaction; a row that still
// references it (a lot, a kit, a price-table row) makes the database refuse, and then nothing is
// deleted. The error reaches the caller.
void ExcluiProduto(tulvar::db::Connection& conexao, qint64 codigo);
