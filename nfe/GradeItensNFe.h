#pragma once

// The item grids of the NF-e editor ("Produtos" and "Serviços"): the note's lines of one kind, the
// cells typed in the editing mode, the lookups of the code, profile and CEST cells, the
// "Impostos" and "Outros" buttons and how the focus moves through the grid. What a typed cell does
// to the line is nfe/ItensNFe.h; the taxes and totals are nfe/ImpostosNFe.h.

#include "platform/ui/ResultModel.h"

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class QTableView;
class TFrmEmitirNFE;
class TModeloLinhas;

class TGradeItensNFe : public QObject {
public:
    // `servicos`: the services grid (lines with `p_s` "S"), else the products grid.
    TGradeItensNFe(QTableView* grade, tulvar::ui::ResultModel& linhas, TFrmEmitirNFE& janela, bool servicos);
    ~TGradeItensNFe() override;

    // The lines of the grid's kind read again; the cursor on the line with the key (else the same
    // row) and on the column of `campo` (else the same one).
    void Releia(std::optional<qint64> foca = std::nullopt, const QString& campo = QString());
    // The cell of `campo` on the current line made current and opened for typing.
    void AbreCelula(const QString& campo);
    std::optional<qint64> LinhaAtual() const;
    int Coluna(const QString& campo) const;
    // The quantity and unit-price columns take these decimals; the total always two.
    void DefineCasas(int qtd, int valorUn);

    // The buttons and lookups of the current line.
    void ImpostosClick();
    void OutrosClick();
    void PesquisaCodigo();
    void PesquisaPerfil();
    void PesquisaCest();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool Editavel(const QString& campo) const;
    void Digitado(int linha, const QString& campo, const QVariant& valor);
    void Passo(qint64 pk, const QString& campo, const QString& texto);
    void Codigo(qint64 pk, const QString& texto);
    void Perfil(qint64 pk, const QString& texto);
    void Quantidade(qint64 pk, const QString& texto);
    void ValorUn(qint64 pk, const QString& texto);
    // The profile step on the line, and the cursor two cells to the right of the cell edited.
    void PassoPerfil(qint64 pk, const QString& editado);
    void MudouColuna(const QModelIndex& atual, const QModelIndex& anterior);
    void Avanca();
    // The current line, or a new one when the grid has none.
    qint64 LinhaParaPesquisa();
    bool TemCliente();

    QTableView* grade_;
    tulvar::ui::ResultModel& linhas_;
    TFrmEmitirNFE& janela_;
    bool servicos_;
    TModeloLinhas* modelo_;
    bool relendo_ = false;
};
