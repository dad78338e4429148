#pragma once

#include "platform/db/Connection.h"

#include <QDialog>

#include <optional>

class QPushButton;
class QStatusBar;
class QTableView;
class TFrmManutencaoCondicional;
class TModeloLinhas;

namespace tulvar::ui {
class ResultModel;
}

// "Manutenção De Condicional - Produtos": the lines of one stored consignment, edited straight in
// `condicional2` while it is not booked, only shown (with what came back of each) once it is.
// Lines left without a product are deleted when it closes.
class TFrmManutencaoCondicional2 : public QDialog {
    Q_OBJECT
public:
    TFrmManutencaoCondicional2(TFrmManutencaoCondicional& m, qint64 numero, bool lancado,
                               const QString& nomeCliente);
    ~TFrmManutencaoCondicional2() override;

    QTableView* GridCondicional2 = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QStatusBar* StatusBar = nullptr;
    tulvar::ui::ResultModel* Condicional2 = nullptr;
    bool CodigoNaoEncontrado = false;

    void incluirClick();
    void excluirClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void Releia(std::optional<qint64> pk, const QString& campo, bool edita);
    void ReleiaDepois(std::optional<qint64> pk, const QString& campo, bool edita);
    std::optional<qint64> ChaveAtual() const;
    bool Editando() const;
    void GravaCelula(int linha, const QString& campo, const QVariant& valor);
    void ProdutoDigitado(qint64 pk, const QString& texto);
    void ProdutoPesquisa();
    void Tecla(QKeyEvent* k, bool& tratada);

    TFrmManutencaoCondicional& m_;
    tulvar::db::Connection& c_;
    qint64 numero_;
    bool lancado_;
    TModeloLinhas* modelo_ = nullptr;
    bool fechado_ = false;
};
