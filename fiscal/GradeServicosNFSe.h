#pragma once

// The service lines of the NFS-e editor: the grid over `notaservico2`, each typed cell stored at
// once, the service code typed or looked up (which also decides the note's municipal code and
// federal rates), the unit value and the quantity with the line's total.

#include "platform/ui/ResultModel.h"

#include <QObject>
#include <QString>

#include <optional>

class QTableView;
class TFrmEmitirNFSE;
class TModeloLinhas;

class TGradeServicosNFSe : public QObject {
public:
    TGradeServicosNFSe(QTableView* grade, TFrmEmitirNFSE& janela);
    ~TGradeServicosNFSe() override;

    // The note's lines read again, the cursor on the line with the key and on the column of
    // `campo` when given.
    void Releia(std::optional<qint64> foca = std::nullopt, const QString& campo = QString());
    // The cell of `campo` on the current line made current and opened for typing.
    void AbreCelula(const QString& campo);
    std::optional<qint64> LinhaAtual() const;
    int Linhas() const { return linhas_.rowCount(); }
    tulvar::ui::ResultModel& Modelo() { return linhas_; }

    // The button of the "Código" cell (also F6 there).
    void PesquisaServico();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Digitado(int linha, const QString& campo, const QVariant& valor);
    void Passo(qint64 pk, const QString& campo, const QString& texto);
    void Codigo(qint64 pk, const QString& texto);
    void Aplica(qint64 pk, const QString& codigo);

    QTableView* grade_;
    TFrmEmitirNFSE& janela_;
    tulvar::ui::ResultModel linhas_;
    TModeloLinhas* modelo_;
    bool relendo_ = false;
};
