#pragma once

// "Arquivo Nota Fiscal Paulista": the state consumer-receipt programme file of the NF-e of a
// period, as included, altered or cancelled documents, written into the folder remembered per user.

#include "catalogue/JanelaCatalogo.h"

#include <QString>

#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShowEvent;
class TPropertiesStore;

class TFrmArquivoNotaFiscalPaulista : public TJanelaCatalogo {
    Q_OBJECT
public:
    // `cnpjEmpresa`: the station's fiscal settings' `emitente_cnpj`, read when the screen is shown.
    TFrmArquivoNotaFiscalPaulista(QWidget* parent, tulvar::db::Connection* conexao,
                                  std::function<QString()> cnpjEmpresa);
    ~TFrmArquivoNotaFiscalPaulista() override;

    void confirmarClick();
    void CaminhoClick();

    QLineEdit* DataIni = nullptr;
    QLineEdit* DataFim = nullptr;
    QRadioButton* Incluidas = nullptr;
    QRadioButton* Alteradas = nullptr;
    QRadioButton* Excluidas = nullptr;
    QLineEdit* NomeArq = nullptr;
    QPushButton* Caminho = nullptr;
    QProgressBar* Progresso = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;
    TPropertiesStore* PS_NFP = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void DadosEmpresa();

    std::function<QString()> cnpjEmpresa_;
    QString strCnpj_;
};

extern TFrmArquivoNotaFiscalPaulista* FrmArquivoNotaFiscalPaulista;
