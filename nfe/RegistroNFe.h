#pragma once

// The stored NF-e of one store: the header `nota1` and its five child tables, read and written
// without a window. The editor, the manager and the later NF-e work use it.

#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace nfe {

// Inserts one row of the NF-e record with its key drawn for the store: the largest key of the
// store plus one, taken under the store's lock of that table and committed with the insert, so
// that two stations never draw the same key. `loja` is written too. Returns the key.
qint64 InsereNumerado(tulvar::db::Connection& c, const QString& tabela, const QString& chave, int loja,
                      const tulvar::db::Params& colunas);

// The starting point of a store's numbering: a placeholder header with only `numero` and `loja`.
// A number the store already has is refused ("Já existe uma NFe com este número nesta loja!")
// and nothing is written.
void GravaNumeroInicial(tulvar::db::Connection& c, int loja, qint64 numero);

// A cell as the column's own type: integers as qint64, numerics as Decimal, dates, times, texts;
// a null as an invalid QVariant.
QVariant ValorCelula(const tulvar::db::Result& r, int linha, int coluna);

// The header values of a note, by lower-case column.
using TCabecalhoNFe = QMap<QString, QVariant>;

// The columns the editor writes back when it posts the header.
const QStringList& ColunasEditorNFe();
// The money columns of the header, 0 on a new note.
const QStringList& ColunasValorNFe();

// What a new note starts with besides its money at 0.
struct TNovaNotaNFe {
    QDateTime agora;
    QString natureza;
    QString consumidor = QStringLiteral("0 - Normal");
    QString presencial = QStringLiteral("0 - Não se Aplica");
    QString infAdicionaisFisco; // the store's trimmed additional data, when there is any
};

// The open note of one store and its datasets. Every read, insert and delete filters by the
// note's number and the store.
class TRegistroNFe {
public:
    TRegistroNFe(tulvar::db::Connection& c, int loja);

    tulvar::db::Connection& Conexao() { return c_; }
    int Loja() const { return loja_; }
    void DefineLoja(int loja) { loja_ = loja; }

    // The note shown, or none ("SELECT * FROM nota1 WHERE 1 = -1").
    std::optional<qint64> Numero() const { return numero_; }
    // Reads the note's header; false (and no note) when the store has no such number.
    bool CarregaCabecalho(std::optional<qint64> numero);
    TCabecalhoNFe& Cabecalho() { return cabecalho_; }
    const TCabecalhoNFe& Cabecalho() const { return cabecalho_; }
    QString Texto(const QString& coluna) const { return cabecalho_.value(coluna).toString(); }

    // A new numbered note with the defaults of "Nova Nota", stored at once with an empty status.
    qint64 NovaNota(const TNovaNotaNFe& n);
    // Writes the editor's columns of the header (ColunasEditorNFe) as they stand.
    void GravaCabecalho();
    // Sets and stores the status alone.
    void GravaStatus(const QString& status);

    // The note's lines reloaded: the lines without product deleted first, then the product lines,
    // the service lines, the installments and all lines, each by `pk`. Without a note, all empty.
    void AtualizaSQL();
    void atualizaCupoms();
    void atualizaVolumes();
    void atualizaReferenciadas();
    // Deletes the note's lines that have no product.
    void ApagaLinhasSemProduto();

    // A new line of the note (`p_s` "P" or "S"); returns its key.
    qint64 IncluiLinha(const QString& p_s);
    void ExcluiLinha(qint64 pk);
    // Grows whenever the lines may have changed (read again, added, deleted or typed in).
    quint64 VersaoLinhas() const { return versaoLinhas_; }
    void MarcaLinhasAlteradas() { ++versaoLinhas_; }

    // The datasets, named as the screen knows them.
    tulvar::ui::ResultModel nota2;
    tulvar::ui::ResultModel produtos_nota;
    tulvar::ui::ResultModel Servicos_Nota;
    tulvar::ui::ResultModel nota3;
    tulvar::ui::ResultModel nota4;
    tulvar::ui::ResultModel Trans_volumes;
    tulvar::ui::ResultModel NOTAS_REFERENCIADAS;

private:
    void Abre(tulvar::ui::ResultModel& m, const QString& tabela, const QString& filtro, const QString& ordem);
    tulvar::db::Params Chave() const;

    tulvar::db::Connection& c_;
    int loja_ = 1;
    std::optional<qint64> numero_;
    TCabecalhoNFe cabecalho_;
    quint64 versaoLinhas_ = 0;
};

} // namespace nfe
