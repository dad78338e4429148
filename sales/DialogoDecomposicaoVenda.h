#pragma once

#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"
#include "sales/DecomposicaoVenda.h"

#include <QDialog>

#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;

class TModeloLinhas;
namespace tulvar::sales {
using TModeloLinhasVenda = ::TModeloLinhas;

// What the size/colour and the lot dialogs share: the line's rows in a read-only grid, the four
// buttons and their switching, the three modes, the quantity and the returned quantity; each
// dialog adds its own editors and its save.
class TDialogoDecomposicaoVenda : public QDialog {
    Q_OBJECT
public:
    TDialogoDecomposicaoVenda(db::Connection& conexao, TTipoDecomposicao tipo,
                              const TLinhaDecomposicao& linha, QWidget* parent);
    ~TDialogoDecomposicaoVenda() override;

    QTableView* Grid = nullptr;
    ui::ResultModel* Tabela = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* Salvar = nullptr;
    QPushButton* Abandonar = nullptr;
    QLineEdit* qtd = nullptr;
    QLineEdit* qtd_devolvida = nullptr;

    TModoDecomposicao Modo() const { return modo_; }
    bool Incluindo() const { return incluindo_; }

    void incluirClick();
    void excluirClick();
    void SalvarClick();
    void AbandonarClick();
    void HabilitaBotoes();
    // The returned quantity typed (booked sale): stored, or refused and kept in editing.
    void qtd_devolvidaChange();
    int LinhaFocada() const;

protected:
    // Called by the subclass's constructor once its editors are in `editores` and its model set.
    void Monta(const QList<ui::ResultModel::Column>& colunas, TModeloLinhasVenda* modelo);
    virtual void LimpaEditores() = 0;
    virtual void MostraLinha(int linha) = 0;
    virtual void HabilitaEditores(bool livre) = 0;
    virtual void AbreListas() = 0;
    // Stores the new row; the refusal (the subclass puts the focus) or nothing.
    virtual std::optional<QString> GravaNova() = 0;
    void Releia(int linha = -1);
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    QString Campo(int linha, const char* campo) const;

    db::Connection& conexao_;
    TTipoDecomposicao tipo_;
    TLinhaDecomposicao linha_;
    QGridLayout* editores = nullptr;

private:
    TModoDecomposicao modo_;
    bool incluindo_ = false;
    bool avisando_ = false;
};

} // namespace tulvar::sales
