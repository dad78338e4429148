#pragma once

#include "payables/JanelaListaFixas.h"

// "Relatório Despesas Fixas": the fixed expenses not hidden, all, or the active or inactive ones of
// one supplier or of all, as a page report.
class TFrmRelatorioDespesasFixasLista : public TJanelaListaFixas {
    Q_OBJECT
public:
    explicit TFrmRelatorioDespesasFixasLista(QWidget* parent = nullptr,
                                             tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioDespesasFixasLista() override;

    void confirmarClick();
};

extern TFrmRelatorioDespesasFixasLista* FrmRelatorioDespesasFixasLista;
