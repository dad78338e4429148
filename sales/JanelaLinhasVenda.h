#pragma once

#include "platform/db/Connection.h"
#include "sales/ModeloLinhasVenda.h"

#include <QDialog>

#include <optional>

class QPushButton;
class QTableView;

namespace tulvar::sales {

// What the items and the services windows of a stored sale share: the sale's lines of one table
// in a grid (read again after every write, the focus kept on its line), which cell is being
// edited, and the refusal of an edit once another station booked the sale.
class TJanelaLinhasVenda : public QDialog {
    Q_OBJECT
public:
    ~TJanelaLinhasVenda() override;
    int LinhaFocada() const;
    std::optional<qint64> ChaveLinha(int linha) const;
    // A field of a line as text, trimmed (empty for null or no line).
    QString Campo(int linha, const char* campo) const;
    // The sale's lines read again, the focus on the line with that key (else the same row) and on
    // that column (else the same one).
    void Releia(std::optional<qint64> foca = std::nullopt, const QString& campo = QString());

protected:
    TJanelaLinhasVenda(db::Connection& conexao, qint64 numero, const QString& tabela, QWidget* parent);
    // The grid over the lines, with its columns and the window's steps.
    QTableView* MontaGrade(const char* nomeGrade, const char* nomeModelo,
                           const QList<ui::ResultModel::Column>& colunas, TModeloLinhasVenda::Passos passos);
    // After the lines were read.
    virtual void AposReler() {}
    // The sale, as stored, turned out booked: the window takes it so.
    virtual void MarcaLancada() = 0;
    bool Editando() const;
    // Read again once the editor that wrote has let go of its cell; `abre` opens the cell focused.
    void ReleiaDepois(std::optional<qint64> foca = std::nullopt, const QString& campo = QString(),
                      bool abre = false);
    // "Venda Já Lançada !": nothing was written; the lines are read again.
    void VendaJaLancada();
    // The focused line deleted after the question; false from `exclui` means the sale is booked.
    void ExcluiLinhaFocada(const std::function<bool(qint64)>& exclui);
    // The code chosen in a lookup over `tabela` ("codigo" its key, searched by "nome"), or nothing.
    std::optional<qint64> PesquisaCodigo(const QString& tabela, const QString& colunas,
                                         const QStringList& legendas, const QString& titulo);
    // Esc closes the window unless a cell is being edited (the editor takes the key then).
    void reject() override;

    db::Connection& conexao_;
    qint64 numero_ = 0;
    QString tabela_;
    QTableView* grade_ = nullptr;
    ui::ResultModel* linhas_ = nullptr;
    TModeloLinhasVenda* modelo_ = nullptr;
    QPushButton* botaoIncluir_ = nullptr;
    QPushButton* botaoExcluir_ = nullptr;
};

} // namespace tulvar::sales
