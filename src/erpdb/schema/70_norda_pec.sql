-- Schema NORDA_PEC: cattle purchase and slaughter (lots, slaughter registers, carcass and boning
-- weighings) and the slaughter destinations that decide where meat may be sold.

-- A slaughter destination (market). TIPO_DESTINO 'D' marks destinations that pallets and orders
-- may name. MODELO_RASTREABILIDADE 'N', 'S' or 'B' is its traceability model.
CREATE TABLE NORDA_PEC.DESTINO_ABATE (
    ID_DESTINO_ABATE                NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    SIGLA                           VARCHAR2(10),
    TIPO_DESTINO                    CHAR(1),
    ATIVO                           NUMBER(1),
    MODELO_RASTREABILIDADE          CHAR(1),
    MERCADO_INTERNO                 NUMBER(1),
    CONSTRAINT PK_DESTINO_ABATE PRIMARY KEY (ID_DESTINO_ABATE)
);
COMMENT ON TABLE NORDA_PEC.DESTINO_ABATE IS 'Slaughter destinations (markets) with their abbreviation and traceability model';

CREATE TABLE NORDA_PEC.PARAMETROS (
    CODIGO_EMPRESA                  NUMBER(10)      NOT NULL,
    HABILITADO_UE                   NUMBER(1),
    CONSTRAINT PK_PARAMETROS_PEC PRIMARY KEY (CODIGO_EMPRESA),
    CONSTRAINT FK_PARAMETROS_PEC_EMPRESA FOREIGN KEY (CODIGO_EMPRESA)
        REFERENCES NORDA_FIS.EMPRESA (CODIGO_EMPRESA)
);
COMMENT ON TABLE NORDA_PEC.PARAMETROS IS 'Slaughter parameters per company (HABILITADO_UE = 1 when enabled for the European Union)';

CREATE TABLE NORDA_PEC.ORDEM_COMPRA_GADO (
    ID_ORDEM_COMPRA_GADO            NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    CODIGO_ENTIDADE                 NUMBER(10),
    CONSTRAINT PK_ORDEM_COMPRA_GADO PRIMARY KEY (ID_ORDEM_COMPRA_GADO)
);
COMMENT ON TABLE NORDA_PEC.ORDEM_COMPRA_GADO IS 'Cattle purchase orders of a company';

CREATE TABLE NORDA_PEC.LOTE_ABATE (
    ID_LOTE_ABATE                   NUMBER(10)      NOT NULL,
    ID_ORDEM_COMPRA_GADO            NUMBER(10),
    CODIGO_EMPRESA                  NUMBER(10),
    DATA_ABATE                      DATE,
    SEQUENCIA                       NUMBER,
    ID_DESTINO_ABATE                NUMBER(10),
    CONSTRAINT PK_LOTE_ABATE PRIMARY KEY (ID_LOTE_ABATE)
);
COMMENT ON TABLE NORDA_PEC.LOTE_ABATE IS 'Slaughter lots: cattle of one purchase slaughtered on one day, in sequence';
CREATE INDEX NORDA_PEC.IX_LOTE_ABATE_DATA ON NORDA_PEC.LOTE_ABATE (DATA_ABATE);

-- One slaughtered animal. CRACHA is the badge whose first four characters identify the animal on
-- the classification labels. PROCEDENCIA_FINAL and PROCEDENCIA_FINAL_B are the final destinations
-- of its two sides.
CREATE TABLE NORDA_PEC.REGISTRO_ABATE (
    ID_REGISTRO_ABATE               NUMBER(10)      NOT NULL,
    ID_LOTE_ABATE                   NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    DATA_ABATE                      DATE,
    CRACHA                          VARCHAR2(30),
    IMPRIMIU                        NUMBER(1),
    SEGUNDA_VIA                     NUMBER(1),
    USUARIO_SEGUNDA_VIA             VARCHAR2(30),
    PROCEDENCIA_FINAL               NUMBER(10),
    PROCEDENCIA_FINAL_B             NUMBER(10),
    CONSTRAINT PK_REGISTRO_ABATE PRIMARY KEY (ID_REGISTRO_ABATE),
    CONSTRAINT FK_REGISTRO_ABATE_LOTE FOREIGN KEY (ID_LOTE_ABATE)
        REFERENCES NORDA_PEC.LOTE_ABATE (ID_LOTE_ABATE)
);
COMMENT ON TABLE NORDA_PEC.REGISTRO_ABATE IS 'Slaughter registers, one per animal, with the label printing marks of its badge';
CREATE INDEX NORDA_PEC.IX_REGISTRO_ABATE_DATA ON NORDA_PEC.REGISTRO_ABATE (CODIGO_EMPRESA, DATA_ABATE);
CREATE INDEX NORDA_PEC.IX_REGISTRO_ABATE_LOTE ON NORDA_PEC.REGISTRO_ABATE (ID_LOTE_ABATE);

-- RESULTADO_CLASSIFICACAO is the classification result of the carcass ('EX', 'NR', ...).
CREATE TABLE NORDA_PEC.CARCACA_PESAGEM (
    ID_CARCACA_PESAGEM              NUMBER(10)      NOT NULL,
    ID_REGISTRO_ABATE               NUMBER(10),
    ID_LOTE_ABATE                   NUMBER(10),
    ID_LINHA_PRODUCAO               NUMBER(10),
    BANDA                           NUMBER(1),
    PESO                            NUMBER(15,3),
    DATA_PESAGEM                    DATE,
    RESULTADO_CLASSIFICACAO         VARCHAR2(2),
    CONSTRAINT PK_CARCACA_PESAGEM PRIMARY KEY (ID_CARCACA_PESAGEM)
);
COMMENT ON TABLE NORDA_PEC.CARCACA_PESAGEM IS 'Carcass weighings at the end of the slaughter line, with the classification result';
CREATE INDEX NORDA_PEC.IX_CARCACA_PESAGEM_LOTE ON NORDA_PEC.CARCACA_PESAGEM (ID_LOTE_ABATE);

-- A boning weighing: a quarter or a box (ID_LOTE_ENTRADA) of raw material entering a boning
-- production order. DATA_MOVIMENTACAO_SAIDA is when it left stock for the order.
CREATE TABLE NORDA_PEC.PESAGEM_DESOSSA (
    ID_PESAGEM_DESOSSA              NUMBER(10)      NOT NULL,
    ID_ORDEM_PRODUCAO               NUMBER(10),
    ID_QUARTEIO                     NUMBER(10),
    ID_LOTE_ENTRADA                 NUMBER(10),
    SEQUENCIAL_PRODUTO              NUMBER(10),
    PESO                            NUMBER(15,3),
    DATA_MOVIMENTACAO               DATE,
    DATA_MOVIMENTACAO_SAIDA         DATE,
    USUARIO                         VARCHAR2(30),
    CONSTRAINT PK_PESAGEM_DESOSSA PRIMARY KEY (ID_PESAGEM_DESOSSA)
);
COMMENT ON TABLE NORDA_PEC.PESAGEM_DESOSSA IS 'Raw material weighed into boning production orders';
CREATE INDEX NORDA_PEC.IX_PESAGEM_DESOSSA_ORDEM ON NORDA_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO);
CREATE INDEX NORDA_PEC.IX_PESAGEM_DESOSSA_LOTE ON NORDA_PEC.PESAGEM_DESOSSA (ID_LOTE_ENTRADA);
CREATE INDEX NORDA_PEC.IX_PESAGEM_DESOSSA_QUARTEIO ON NORDA_PEC.PESAGEM_DESOSSA (ID_QUARTEIO);

CREATE TABLE NORDA_PEC.ENTRADA_DESOSSA_RETORNO (
    ID_ENTRADA_DESOSSA_RETORNO      NUMBER(10)      NOT NULL,
    ID_ORDEM_PRODUCAO               NUMBER(10),
    PESO                            NUMBER(15,3),
    DATA                            DATE,
    CONSTRAINT PK_ENTRADA_DESOSSA_RETORNO PRIMARY KEY (ID_ENTRADA_DESOSSA_RETORNO)
);
COMMENT ON TABLE NORDA_PEC.ENTRADA_DESOSSA_RETORNO IS 'Raw material weight returned to stock from a boning production order';
CREATE INDEX NORDA_PEC.IX_ENTRADA_DES_RET_ORDEM ON NORDA_PEC.ENTRADA_DESOSSA_RETORNO (ID_ORDEM_PRODUCAO);

CREATE TABLE NORDA_PEC.MOTIVO_DESCLASSIFICACAO (
    SIGLA                           VARCHAR2(10)    NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_MOTIVO_DESCLASSIFICACAO PRIMARY KEY (SIGLA)
);
COMMENT ON TABLE NORDA_PEC.MOTIVO_DESCLASSIFICACAO IS 'Reasons for downgrading a quarter, by abbreviation';

-- One downgrade reason of a quarter on a day. A day may carry several.
CREATE TABLE NORDA_PEC.HISTORICO_ANOMALIA_QUARTEIO (
    ID_HISTORICO_ANOMALIA_QUARTEIO  NUMBER(10)      NOT NULL,
    ID_QUARTEIO                     NUMBER(10)      NOT NULL,
    DATA_DESCLASSIFICACAO           DATE,
    SIGLA                           VARCHAR2(10),
    CONSTRAINT PK_HISTORICO_ANOMALIA_QUART PRIMARY KEY (ID_HISTORICO_ANOMALIA_QUARTEIO)
);
COMMENT ON TABLE NORDA_PEC.HISTORICO_ANOMALIA_QUARTEIO IS 'Anomalies found on quarters, with the downgrade reason abbreviation';
CREATE INDEX NORDA_PEC.IX_HIST_ANOMALIA_QUARTEIO ON NORDA_PEC.HISTORICO_ANOMALIA_QUARTEIO (ID_QUARTEIO);
